#pragma once

// The telemetry lifecycle of a hydrated state: the start that claims the
// state's phase and publishes its one writer, the flush that drains it and
// the shutdown that ends it for good. The phase lock is held only while the
// phase is read or changed, never across a network wait.

#include <cstdint>
#include <memory>
#include <optional>

#include "base/runtime/task.hpp"
#include "client/state/velk_state.hpp"
#include "gandrel/observe/started_gandrel.hpp"
#include "gandrel/tables/table_config.hpp"
#include "ingest/queue/ingest_queue_config.hpp"

namespace velk::gandrel::observe {

// The writer's queue settings: the byte budget (268435456 when none is
// given), 4 MiB messages, one send in flight, 5 ms linger, 30 s a send.
ingest::IngestQueueConfig state_writer_settings(std::optional<std::uint64_t> client_byte_limit_bytes);

// A start's claim on the phase: NotStarted -> Starting, else throws
// VELK_SDK_409_GANDREL_ALREADY_STARTED (Starting, Started) or
// VELK_SDK_409_GANDREL_CLOSED (ShutDown). Until `publish` succeeds, its end
// puts a phase still Starting back to NotStarted (never throwing, and never
// touching a poisoned lock).
class StartClaim {
 public:
  explicit StartClaim(std::shared_ptr<client::GandrelPhaseCell> phase);
  ~StartClaim();
  StartClaim(const StartClaim&) = delete;
  StartClaim& operator=(const StartClaim&) = delete;

  // Stores Started with the writer while the phase is still Starting; a
  // shutdown that came meanwhile makes it throw VELK_SDK_409_GANDREL_CLOSED
  // and leaves the phase as it is (the writer is released undrained).
  void publish(std::shared_ptr<client::StartedGandrel> writer);

 private:
  std::shared_ptr<client::GandrelPhaseCell> phase_;
  bool published_ = false;
};

// Connects the state's one writer over its platform client with the
// optional bound table and the settings, fetches and checks both fixed
// observation tables (drift first; eval not fetched when drift failed), then
// publishes it. Any failure leaves the state NotStarted.
runtime::Task<void> start_state_gandrel(client::VelkState state, std::optional<TableConfig> table,
                                        ingest::IngestQueueConfig config);

// Drains every producer of the running writer; the phase does not change.
// Before Started: VELK_SDK_400_GANDREL_NOT_STARTED; after shutdown:
// VELK_SDK_409_GANDREL_CLOSED; else the drain's own error.
runtime::Task<void> flush_state_gandrel(client::VelkState state);

// NotStarted, Starting and ShutDown become (or stay) ShutDown at once.
// Started: the writer's final drain, then ShutDown; a failed drain leaves
// the writer Started, so shutdown may be called again.
runtime::Task<void> shutdown_state_gandrel(client::VelkState state);

}  // namespace velk::gandrel::observe
