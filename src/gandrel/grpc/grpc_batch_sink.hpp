#pragma once

// The sink of an ingest handle: each sealed message goes to the service with
// InsertBatch until the service acknowledges that very batch, the failure is
// final, or the send's budget runs out.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/runtime/task.hpp"
#include "client/grpc/platform_grpc_channel.hpp"
#include "client/velk_client.hpp"
#include "gandrel/errors/attempt_error.hpp"
#include "gandrel/grpc/insert_batch_call.hpp"
#include "ingest/staging/insert_batch_sink.hpp"

namespace velk::gandrel {

class GrpcBatchSink : public ingest::InsertBatchSink {
 public:
  // The channel's call time-out bounds each attempt; `max_retries` is how
  // many backoff retries a send may make after its first attempt.
  GrpcBatchSink(client::PlatformGrpcChannel channel, client::VelkClient client, std::uint32_t max_retries);

  // Validation (a table, a UUIDv7 batch id), then attempts under the
  // budget: a retryable failure is tried again after 100, 1000, then 5000
  // ms while retries remain; the first Unauthenticated refusal refreshes
  // the token once and resends at once. Outcomes: Acked with the message's
  // batch id and rows; Terminal (a sink error) when no backoff retry
  // happened; Retryable (a sink error) after one, when the retries ran out
  // or when the budget elapsed, since an earlier attempt may have been
  // applied.
  runtime::Task<ingest::SendOutcome> send(const ingest::SealedMessage& message) override;

  // The overall time a send may take (ack_budget of this sink's settings).
  std::chrono::nanoseconds budget() const;

  // One attempt: metadata (access token, request id, trace context), the
  // call, the reply decoded and checked against the sent batch id.
  runtime::Task<std::optional<AttemptError>> insert_batch_attempt(const InsertBatchCall& call,
                                                                  std::optional<std::string_view> request_id) const;

 private:
  runtime::Task<ingest::SendOutcome> attempts(InsertBatchCall call, std::uint64_t rows, id::Uuid batch_id) const;
  runtime::Task<std::optional<AttemptError>> attempt_metadata(CallMetadata& metadata,
                                                              std::optional<std::string_view> request_id) const;

  client::PlatformGrpcChannel channel_;
  client::VelkClient client_;
  std::uint32_t max_retries_;
};

}  // namespace velk::gandrel
