// Building a writing gandrel handle: the checks and the connections that
// come before the pool, in the order that sends nothing when the settings
// are wrong.

#include <chrono>
#include <limits>
#include <memory>
#include <utility>

#include "client/grpc/platform_grpc_channel.hpp"
#include "client/home/env_source.hpp"
#include "gandrel/grpc/ack_budget.hpp"
#include "gandrel/grpc/grpc_batch_sink.hpp"
#include "gandrel/handle/gandrel_handle.hpp"
#include "ingest/queue/ingest_queue_config.hpp"

namespace velk::gandrel {
namespace {

constexpr std::uint32_t kSinkRetries = 3;

// The larger of the configured drain deadline and one acknowledged send's
// worst case plus one more attempt, in whole milliseconds.
std::uint64_t raised_flush_timeout_ms(std::uint64_t configured, std::chrono::nanoseconds attempt_timeout,
                                      std::chrono::nanoseconds client_timeout) {
  const std::chrono::nanoseconds budget = ack_budget(attempt_timeout, kSinkRetries, client_timeout);
  const auto largest = std::chrono::nanoseconds::max();
  const std::chrono::nanoseconds total = budget > largest - attempt_timeout ? largest : budget + attempt_timeout;
  const auto milliseconds = static_cast<std::uint64_t>(std::chrono::floor<std::chrono::milliseconds>(total).count());
  return std::max(configured, milliseconds);
}

}  // namespace

runtime::Task<std::shared_ptr<Gandrel>> Gandrel::connect(client::VelkClient client,
                                                         std::optional<TableConfig> initial_table,
                                                         ingest::IngestQueueConfig config) {
  ingest::validate_queue_config(config);
  auto authenticating = client::connect_authenticated(client);
  client::VelkClient authenticated = co_await std::move(authenticating);
  const client::GrpcConfig& grpc_settings = authenticated.grpc_config();
  std::shared_ptr<client::TokenState> token_state = authenticated.shared_token_state();
  auto dialling = client::connect_grpc_channel(grpc_settings, std::move(token_state));
  client::PlatformGrpcChannel channel = co_await std::move(dialling);
  config.flush_timeout_ms =
      raised_flush_timeout_ms(config.flush_timeout_ms, channel.call_timeout, authenticated.timeout());
  auto sink = std::make_shared<GrpcBatchSink>(std::move(channel), authenticated, kSinkRetries);
  std::shared_ptr<Gandrel> built = from_parts(authenticated, std::move(sink), config);
  built->set_active_table(std::move(initial_table));
  co_return built;
}

runtime::Task<std::shared_ptr<Gandrel>> Gandrel::handle(std::optional<client::VelkClient> client,
                                                        std::optional<TableConfig> initial_table,
                                                        ingest::IngestQueueConfig config) {
  if (!client) client.emplace(client::ambient_client(client::EnvSource::process()));
  auto connecting = connect(std::move(*client), std::move(initial_table), config);
  co_return co_await std::move(connecting);
}

}  // namespace velk::gandrel
