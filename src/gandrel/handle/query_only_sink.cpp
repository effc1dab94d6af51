#include "gandrel/handle/query_only_sink.hpp"

#include "spec/error/velk_error.hpp"

namespace velk::gandrel {

runtime::Task<ingest::SendOutcome> QueryOnlySink::send(const ingest::SealedMessage& message) {
  Json details = Json::object();
  details["table"] = message.table;
  spec::VelkError refusal(spec::VelkErrorKind::Validation,
                          "this Gandrel client was built with Gandrel::query_only and cannot write",
                          std::move(details));
  ingest::SendOutcome outcome = ingest::send_outcome::Terminal{ingest::QueueError::sink(std::move(refusal))};
  co_return outcome;
}

}  // namespace velk::gandrel
