#include "base/runtime/interrupt_signals.hpp"

#include <signal.h>

#include <array>
#include <cstddef>
#include <mutex>

namespace velk::runtime {
namespace {

constexpr std::array<int, 2> kInterruptSignals{SIGINT, SIGTERM};

// The handling the signals had before the first living listener: Asio
// leaves a removed signal at its default, which would end the process (or
// drop the interpreter's own handler) once the last listener is gone.
struct SavedHandling {
  std::mutex mutex;
  std::size_t listeners = 0;
  std::array<struct sigaction, kInterruptSignals.size()> actions{};
};

SavedHandling& saved_handling() {
  static SavedHandling saved;
  return saved;
}

// Takes the signals out of `signals`; the last listener puts the saved
// handling back. Called with the mutex held.
void stop_listening(asio::signal_set& signals, SavedHandling& saved) {
  asio::error_code ignored;
  signals.clear(ignored);
  if (--saved.listeners > 0) return;
  for (std::size_t i = 0; i < kInterruptSignals.size(); ++i) {
    ::sigaction(kInterruptSignals[i], &saved.actions[i], nullptr);
  }
}

}  // namespace

InterruptSignals::InterruptSignals(const asio::any_io_executor& executor) : signals_(executor) {
  SavedHandling& saved = saved_handling();
  const std::lock_guard lock(saved.mutex);
  if (saved.listeners == 0) {
    for (std::size_t i = 0; i < kInterruptSignals.size(); ++i) {
      ::sigaction(kInterruptSignals[i], nullptr, &saved.actions[i]);
    }
  }
  ++saved.listeners;
  try {
    for (const int signal : kInterruptSignals) signals_.add(signal);
  } catch (...) {
    stop_listening(signals_, saved);
    throw;
  }
}

InterruptSignals::~InterruptSignals() {
  SavedHandling& saved = saved_handling();
  const std::lock_guard lock(saved.mutex);
  stop_listening(signals_, saved);
}

Task<void> InterruptSignals::wait() { co_await signals_.async_wait(asio::use_awaitable); }

namespace detail {

Task<std::exception_ptr> interrupt_or_failure(InterruptSignals& signals) {
  try {
    co_await signals.wait();
  } catch (...) {
    co_return std::current_exception();
  }
  co_return nullptr;
}

}  // namespace detail
}  // namespace velk::runtime
