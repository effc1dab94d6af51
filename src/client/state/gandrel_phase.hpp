#pragma once

// The telemetry phase of a hydrated state and the guard every observation
// passes first.

#include <memory>
#include <mutex>
#include <variant>

#include "base/failure/failure.hpp"

namespace velk::client {

// The running gandrel writer of a state: defined by the observation layer,
// which starts it; the state only holds and hands out shared references.
struct StartedGandrel;

// NotStarted -> Starting -> Started -> ShutDown, or straight to ShutDown;
// nothing leaves ShutDown.
template <typename Writer>
struct BasicGandrelPhase {
  struct NotStarted {};
  struct Starting {};
  struct Started {
    std::shared_ptr<Writer> writer;
  };
  struct ShutDown {};
  using State = std::variant<NotStarted, Starting, Started, ShutDown>;
};

// The phase behind the state's phase lock. A holder that throws while it
// holds the lock marks it poisoned; a poisoned lock is never read again.
template <typename Writer>
class BasicGandrelPhaseCell {
 public:
  using Phase = BasicGandrelPhase<Writer>;

  // Runs `change` on the phase under the lock; a throw poisons it.
  template <typename Change>
  auto with_phase(Change&& change) {
    const std::lock_guard lock(mutex_);
    require_unpoisoned();
    try {
      return change(phase_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  // The running writer; thrown when the phase has none: VelkError
  // VELK_SDK_400_GANDREL_NOT_STARTED "call start_gandrel before observing"
  // (NotStarted, Starting) or VELK_SDK_409_GANDREL_CLOSED "this VelkState
  // was shut down; create a new state to start again" (ShutDown), details
  // null. The lock is released before the caller uses the writer.
  std::shared_ptr<Writer> require_started() {
    const std::lock_guard lock(mutex_);
    require_unpoisoned();
    if (const auto* started = std::get_if<typename Phase::Started>(&phase_)) return started->writer;
    throw_not_running(std::holds_alternative<typename Phase::ShutDown>(phase_));
  }

 private:
  void require_unpoisoned() const;
  [[noreturn]] static void throw_not_running(bool shut_down);

  std::mutex mutex_;
  bool poisoned_ = false;
  typename Phase::State phase_ = typename Phase::NotStarted{};
};

using GandrelPhaseCell = BasicGandrelPhaseCell<StartedGandrel>;

// The phase lock was poisoned: an internal fault ("gandrel phase lock
// poisoned"), not a catalogue error.
class GandrelPhasePoisoned : public Failure {
 public:
  GandrelPhasePoisoned() : Failure("gandrel phase lock poisoned") {}
  FailureReport report() const override;
};

// The guard's refusal when the phase has no running writer.
[[noreturn]] void throw_gandrel_not_running(bool shut_down);

template <typename Writer>
void BasicGandrelPhaseCell<Writer>::require_unpoisoned() const {
  if (poisoned_) throw GandrelPhasePoisoned();
}

template <typename Writer>
void BasicGandrelPhaseCell<Writer>::throw_not_running(bool shut_down) {
  throw_gandrel_not_running(shut_down);
}

// The running writer of the state's phase (see require_started).
inline std::shared_ptr<StartedGandrel> require_started_gandrel(GandrelPhaseCell& phase) {
  return phase.require_started();
}

}  // namespace velk::client
