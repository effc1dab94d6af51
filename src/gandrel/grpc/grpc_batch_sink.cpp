#include "gandrel/grpc/grpc_batch_sink.hpp"

#include <openssl/crypto.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <limits>
#include <utility>

#include "base/text/hex.hpp"
#include "client/request_parts.hpp"
#include "client/transport/trace_headers.hpp"
#include "gandrel/grpc/ack_budget.hpp"
#include "gandrel/grpc/batch_links.hpp"
#include "ingest/wire/protobuf_wire.hpp"

namespace velk::gandrel {
namespace {

using ingest::SendOutcome;
using spec::VelkError;
using spec::VelkErrorKind;

constexpr int kInternal = 13;

ingest::send_outcome::Terminal rejected(VelkError error) {
  return ingest::send_outcome::Terminal{ingest::QueueError::sink(std::move(error))};
}

ingest::send_outcome::Retryable indeterminate(VelkError error) {
  return ingest::send_outcome::Retryable{ingest::QueueError::sink(std::move(error))};
}

// Not retried: Rejected before any backoff retry, Indeterminate after one.
SendOutcome ended(VelkError error, bool retried) {
  if (retried) return indeterminate(std::move(error));
  return rejected(std::move(error));
}

VelkError validation_error(std::string message, std::string_view field) {
  return VelkError(VelkErrorKind::Validation, std::move(message), Json{{"field", std::string(field)}});
}

AttemptError internal_attempt_error(std::string message, Json details = Json::object()) {
  return AttemptError{VelkError(VelkErrorKind::Internal, std::move(message), std::move(details)), false, false};
}

std::string hex_of(std::string_view bytes) {
  return text::to_hex_lower(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A token failure: the platform's own error as it is; any other becomes
// the transport error of the authentication stage.
template <class Obtain>
runtime::Task<std::optional<VelkError>> token_failure_of(Obtain obtain, net::SensitiveText& token) {
  try {
    token = co_await obtain();
  } catch (const VelkError& error) {
    co_return error;
  } catch (const spec::CatalogueFailure&) {
    co_return transport_unavailable_error(kStageAuthentication);
  }
  co_return std::nullopt;
}

// The outcome of the attempts, as one alternative of the race with the
// deadline (a bare variant would be merged into the race's own).
struct Finished {
  SendOutcome outcome;
};

runtime::Task<Finished> finished(runtime::Task<SendOutcome> attempts) {
  SendOutcome outcome = co_await std::move(attempts);
  co_return Finished{std::move(outcome)};
}

}  // namespace

GrpcBatchSink::GrpcBatchSink(client::PlatformGrpcChannel channel, client::VelkClient client, std::uint32_t max_retries)
    : channel_(std::move(channel)), client_(std::move(client)), max_retries_(max_retries) {}

std::chrono::nanoseconds GrpcBatchSink::budget() const {
  return ack_budget(channel_.call_timeout, max_retries_, client_.timeout());
}

runtime::Task<SendOutcome> GrpcBatchSink::send(const ingest::SealedMessage& message) {
  if (message.table.empty()) {
    co_return rejected(validation_error("gandrel batch table must not be empty", "table"));
  }
  if (message.batch_id.version() != 7) {
    co_return rejected(validation_error("gandrel batch_id must be UUIDv7", "velk_batch_id"));
  }
  const auto& id_bytes = message.batch_id.bytes();
  InsertBatchCall call{message.table, message.payload,
                       std::string(reinterpret_cast<const char*>(id_bytes.data()), id_bytes.size()),
                       batch_links(message.contexts)};
  const std::chrono::nanoseconds send_budget = budget();
  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t rows = message.rows;
  const id::Uuid batch_id = message.batch_id;
  if (send_budget > std::chrono::steady_clock::time_point::max() - now) {
    // No deadline the clock can hold.
    co_return co_await attempts(std::move(call), rows, batch_id);
  }
  using namespace asio::experimental::awaitable_operators;
  asio::steady_timer deadline(co_await asio::this_coro::executor, now + send_budget);
  auto race = finished(attempts(std::move(call), rows, batch_id)) || deadline.async_wait(asio::use_awaitable);
  std::variant<Finished, std::monostate> first = co_await std::move(race);
  if (first.index() == 1) co_return indeterminate(transport_unavailable_error(kStageBudgetExhausted));
  co_return std::get<0>(std::move(first)).outcome;
}

runtime::Task<SendOutcome> GrpcBatchSink::attempts(InsertBatchCall call, std::uint64_t rows, id::Uuid batch_id) const {
  const net::RetryPolicy policy = client::grpc_retry_policy(max_retries_);
  std::uint32_t index = 0;
  bool retried = false;
  bool refreshed = false;
  for (;;) {
    const InsertBatchCall attempt = call;
    // Sealed messages carry no request id: each attempt gets a new one.
    const std::optional<std::string_view> request_id;
    std::optional<AttemptError> failure = co_await insert_batch_attempt(attempt, request_id);
    if (!failure) co_return ingest::send_outcome::Acked{batch_id, rows};
    if (failure->refresh_credentials && !refreshed) {
      refreshed = true;
      net::SensitiveText fresh;
      auto refresh = [this] { return client::refresh_access_token(client_.token_state()); };
      std::optional<VelkError> refresh_failure = co_await token_failure_of(refresh, fresh);
      // The next attempt reads the refreshed token from the client.
      fresh = net::SensitiveText();
      if (!refresh_failure) continue;
      co_return ended(*std::move(refresh_failure), retried);
    }
    if (!failure->retryable) co_return ended(std::move(failure->error), retried);
    if (!policy.allows_retry(index)) co_return indeterminate(std::move(failure->error));
    retried = true;
    const std::chrono::milliseconds delay = backoff_delay(index);
    co_await runtime::sleep_for(delay);
    if (index != std::numeric_limits<std::uint32_t>::max()) ++index;
  }
}

runtime::Task<std::optional<AttemptError>> GrpcBatchSink::attempt_metadata(
    CallMetadata& metadata, std::optional<std::string_view> request_id) const {
  net::SensitiveText token;
  auto current = [this] { return client::current_access_token(client_.token_state()); };
  std::optional<VelkError> token_failure = co_await token_failure_of(current, token);
  if (token_failure) co_return AttemptError{*std::move(token_failure), false, false};
  std::string bearer = "Bearer ";
  bearer.append(token.view());
  const bool bearer_usable = usable_as_metadata(bearer);
  if (bearer_usable) metadata.emplace_back("x-velk-access-token", net::SensitiveText(bearer));
  OPENSSL_cleanse(bearer.data(), bearer.size());
  if (!bearer_usable) co_return internal_attempt_error("gandrel access token cannot be represented as gRPC metadata");

  std::string id = client::request_id_or_new(request_id);
  if (!usable_as_metadata(id))
    co_return internal_attempt_error("gandrel request ID cannot be represented as gRPC metadata");
  metadata.emplace_back("velk-request-id", net::SensitiveText(id));

  for (const auto& [name, value] : client::current_trace_headers()) {
    if (!usable_as_metadata(value))
      co_return internal_attempt_error("trace context cannot be represented as gRPC metadata");
    metadata.emplace_back(name, net::SensitiveText(value));
  }
  co_return std::nullopt;
}

runtime::Task<std::optional<AttemptError>> GrpcBatchSink::insert_batch_attempt(
    const InsertBatchCall& call, std::optional<std::string_view> request_id) const {
  CallMetadata metadata;
  std::optional<AttemptError> refused = co_await attempt_metadata(metadata, request_id);
  if (refused) co_return refused;
  const std::shared_ptr<grpc::Channel> channel = channel_.channel;
  const std::chrono::milliseconds timeout = channel_.call_timeout;
  std::variant<std::string, FailedCall> reply = co_await call_insert_batch(channel, call, metadata, timeout);
  if (auto* failed = std::get_if<FailedCall>(&reply)) co_return classify_attempt_failure(*failed);
  ingest::InsertBatchResponse response;
  try {
    response = ingest::decode_insert_batch_response(std::get<std::string>(reply));
  } catch (const ingest::ProtoDecodeError& error) {
    co_return classify_attempt_failure(FailedCall{kInternal, error.what(), {}, std::nullopt});
  }
  if (response.velk_batch_id != call.velk_batch_id) {
    co_return internal_attempt_error(
        "gandrel ACK does not match the submitted batch",
        Json{{"expected_batch_id", hex_of(call.velk_batch_id)}, {"actual_batch_id", hex_of(response.velk_batch_id)}});
  }
  co_return std::nullopt;
}

}  // namespace velk::gandrel
