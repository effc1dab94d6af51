#include "gandrel/observe/telemetry_lifecycle.hpp"

#include <utility>
#include <variant>

#include "gandrel/observe/fixed_tables.hpp"
#include "gandrel/observe/table_definition.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel::observe {
namespace {

using Phase = client::GandrelPhaseCell::Phase;

constexpr std::uint64_t kDefaultByteBudget = 268435456;

[[noreturn]] void throw_closed() {
  throw spec::VelkError(spec::VelkErrorKind::SdkGandrelClosed,
                        "this VelkState was shut down; create a new state to start again");
}

}  // namespace

ingest::IngestQueueConfig state_writer_settings(std::optional<std::uint64_t> client_byte_limit_bytes) {
  ingest::IngestQueueConfig config;
  config.client_byte_limit_bytes = client_byte_limit_bytes.value_or(kDefaultByteBudget);
  config.max_message_bytes = 4194304;
  config.max_in_flight = 1;
  config.linger_ms = 5;
  config.flush_timeout_ms = 30000;
  return config;
}

StartClaim::StartClaim(std::shared_ptr<client::GandrelPhaseCell> phase) : phase_(std::move(phase)) {
  // Decided under the lock, thrown after it: a throw inside would poison it.
  enum class Found { Claimed, Running, Closed };
  const Found found = phase_->with_phase([](Phase::State& state) {
    if (std::holds_alternative<Phase::ShutDown>(state)) return Found::Closed;
    if (!std::holds_alternative<Phase::NotStarted>(state)) return Found::Running;
    state = Phase::Starting{};
    return Found::Claimed;
  });
  if (found == Found::Closed) throw_closed();
  if (found == Found::Running) {
    throw spec::VelkError(spec::VelkErrorKind::SdkGandrelAlreadyStarted, "this VelkState already started Gandrel");
  }
}

StartClaim::~StartClaim() {
  if (published_) return;
  try {
    phase_->with_phase([](Phase::State& state) {
      if (std::holds_alternative<Phase::Starting>(state)) state = Phase::NotStarted{};
    });
  } catch (...) {
    // A poisoned lock is left as it is: the phase cannot be trusted then.
  }
}

void StartClaim::publish(std::shared_ptr<client::StartedGandrel> writer) {
  const bool stored = phase_->with_phase([&writer](Phase::State& state) {
    if (!std::holds_alternative<Phase::Starting>(state)) return false;
    state = Phase::Started{std::move(writer)};
    return true;
  });
  if (!stored) throw_closed();
  published_ = true;
}

runtime::Task<void> start_state_gandrel(client::VelkState state, std::optional<TableConfig> table,
                                        ingest::IngestQueueConfig config) {
  StartClaim claim(state.phase);
  client::VelkClient platform = client::state_platform_client(state);
  auto connecting = Gandrel::connect(std::move(platform), std::move(table), config);
  std::shared_ptr<Gandrel> writer = co_await std::move(connecting);
  auto fetching_drift = cached_table_definition(writer, std::string(kDriftTable));
  TableDefinition drift = co_await std::move(fetching_drift);
  check_fixed_table(drift.name, drift.user_columns, drift_table_columns());
  auto fetching_eval = cached_table_definition(writer, std::string(kEvalTable));
  TableDefinition eval = co_await std::move(fetching_eval);
  check_fixed_table(eval.name, eval.user_columns, eval_table_columns());
  claim.publish(std::make_shared<client::StartedGandrel>(
      client::StartedGandrel{std::move(writer), std::move(drift), std::move(eval)}));
}

runtime::Task<void> flush_state_gandrel(client::VelkState state) {
  const std::shared_ptr<client::StartedGandrel> running = client::require_started_gandrel(*state.phase);
  auto draining = running->writer->flush();
  co_await std::move(draining);
}

runtime::Task<void> shutdown_state_gandrel(client::VelkState state) {
  std::shared_ptr<client::StartedGandrel> running = state.phase->with_phase([](Phase::State& phase) {
    if (auto* started = std::get_if<Phase::Started>(&phase)) return started->writer;
    phase = Phase::ShutDown{};
    return std::shared_ptr<client::StartedGandrel>();
  });
  if (!running) co_return;
  auto draining = running->writer->shutdown();
  co_await std::move(draining);
  state.phase->with_phase([](Phase::State& phase) { phase = Phase::ShutDown{}; });
}

}  // namespace velk::gandrel::observe
