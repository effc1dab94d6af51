#include "gandrel/errors/gandrel_sink_error.hpp"

#include <utility>

#include "client/error/problem_reply.hpp"

namespace velk::gandrel {
namespace {

using spec::GandrelError;
using spec::GandrelErrorKind;
using spec::VelkError;
using spec::VelkErrorKind;

template <class... F>
struct SinkErrorVisit : F... {
  using F::operator()...;
};
template <class... F>
SinkErrorVisit(F...) -> SinkErrorVisit<F...>;

std::string sink_error_display(const GandrelSinkError::Failure& failure) {
  using E = GandrelSinkError;
  return std::visit(SinkErrorVisit{
                        [](const E::Velk& f) { return f.error.text(); },
                        [](const E::StreamProtocol& f) { return "query stream protocol violation: " + f.text; },
                        [](const E::StreamContent& f) { return "query stream content invalid: " + f.text; },
                        [](const E::StreamIncomplete&) { return std::string("query stream ended without a terminal"); },
                        [](const E::QueryFailed& f) {
                          return f.problem ? "query failed: " + f.problem->detail : std::string("query failed");
                        },
                        [](const E::ResultTooLarge&) { return std::string("query result too large"); },
                        [](const E::NoActiveTable&) { return std::string("no active table"); },
                        [](const E::Queue& f) { return std::string(f.error.what()); },
                        [](const E::RowDeserialization& f) { return "query row deserialization failed: " + f.text; },
                        [](const E::Client& f) { return std::string(f.error.what()); },
                    },
                    failure);
}

VelkError family_error(GandrelErrorKind kind) { return VelkError(GandrelError(kind, {})); }

}  // namespace

GandrelSinkError::GandrelSinkError(Failure failure)
    : spec::CatalogueFailure(sink_error_display(failure)), failure_(std::move(failure)) {}

VelkError GandrelSinkError::to_velk_error() const {
  return std::visit([](const auto& failure) { return velk::gandrel::to_velk_error(failure); }, failure_);
}

VelkError to_velk_error(const GandrelSinkError::Velk& failure) { return failure.error; }

VelkError to_velk_error(const GandrelSinkError::StreamProtocol&) {
  return family_error(GandrelErrorKind::QueryStreamProtocol);
}

VelkError to_velk_error(const GandrelSinkError::StreamContent&) {
  return family_error(GandrelErrorKind::QueryStreamProtocol);
}

VelkError to_velk_error(const GandrelSinkError::StreamIncomplete&) {
  return family_error(GandrelErrorKind::QueryStreamIncomplete);
}

VelkError to_velk_error(const GandrelSinkError::QueryFailed& failure) {
  if (!failure.problem) return family_error(GandrelErrorKind::QueryExecutionFailed);
  return client::velk_error_from_problem(failure.problem->code, failure.problem->detail, failure.problem->details);
}

VelkError to_velk_error(const GandrelSinkError::ResultTooLarge&) {
  return family_error(GandrelErrorKind::QueryResultTooLarge);
}

VelkError to_velk_error(const GandrelSinkError::NoActiveTable&) {
  return family_error(GandrelErrorKind::NoActiveTable);
}

VelkError to_velk_error(const GandrelSinkError::Queue& failure) { return failure.error.to_velk_error(); }

VelkError to_velk_error(const GandrelSinkError::RowDeserialization& failure) {
  return VelkError(VelkErrorKind::ClientRowDeserialization, failure.text, Json::object());
}

VelkError to_velk_error(const GandrelSinkError::Client& failure) { return failure.error.to_velk_error(); }

}  // namespace velk::gandrel
