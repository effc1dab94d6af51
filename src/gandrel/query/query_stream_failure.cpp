#include "gandrel/query/query_stream_failure.hpp"

#include "client/error/problem_reply.hpp"
#include "spec/error/gandrel_error.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::gandrel {

QueryStreamFailure QueryStreamFailure::protocol(std::string text) {
  return QueryStreamFailure(Kind::StreamProtocol, std::move(text));
}

QueryStreamFailure QueryStreamFailure::content(std::string text) {
  return QueryStreamFailure(Kind::StreamContent, std::move(text));
}

QueryStreamFailure QueryStreamFailure::incomplete() {
  return QueryStreamFailure(Kind::StreamIncomplete, "query stream incomplete");
}

QueryStreamFailure QueryStreamFailure::query_failed(ValidatedQueryTerminal terminal) {
  QueryStreamFailure failure(Kind::QueryFailed, "query failed: " + (terminal.problem ? terminal.problem->detail : ""));
  failure.terminal_ = std::move(terminal);
  return failure;
}

spec::VelkError QueryStreamFailure::to_velk_error() const {
  switch (kind_) {
    case Kind::StreamProtocol:
    case Kind::StreamContent: return spec::VelkError(spec::GandrelError(spec::GandrelErrorKind::QueryStreamProtocol));
    case Kind::StreamIncomplete:
      return spec::VelkError(spec::GandrelError(spec::GandrelErrorKind::QueryStreamIncomplete));
    case Kind::QueryFailed: break;
  }
  return client::velk_error_from_problem_json(spec::velk_problem_to_json(*terminal_->problem));
}

}  // namespace velk::gandrel
