#pragma once

// The one way the process waits for the user's interrupt: SIGINT (Ctrl-C)
// or SIGTERM. While a listener lives the signals no longer end the process;
// each arrival is kept for the next wait.

#include <asio/any_io_executor.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/signal_set.hpp>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include "base/runtime/task.hpp"

namespace velk::runtime {

class InterruptSignals {
 public:
  // Listens from now on. Throws std::system_error when a signal cannot be
  // taken.
  explicit InterruptSignals(const asio::any_io_executor& executor);
  // Stops listening; the handling the signals had before the first living
  // listener comes back (the interpreter's own, inside Python).
  ~InterruptSignals();
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;

  // Ends when a signal arrives, at once for one that arrived since the last
  // wait. Cancelling the waiting task ends it with operation_aborted.
  Task<void> wait();

 private:
  asio::signal_set signals_;
};

namespace detail {

template <class T>
using Ended = std::variant<T, std::exception_ptr>;

template <class T>
Task<Ended<T>> ended(Task<T> task) {
  try {
    co_return Ended<T>(std::in_place_index<0>, co_await std::move(task));
  } catch (...) {
    co_return Ended<T>(std::in_place_index<1>, std::current_exception());
  }
}

Task<std::exception_ptr> interrupt_or_failure(InterruptSignals& signals);

}  // namespace detail

// Runs `work` until it ends or a signal arrives. On a signal the work is
// cancelled and its end awaited (what it holds is released on the way
// out), and nothing comes back. The work's failure is thrown; so is the
// listener's (std::system_error).
template <class T>
Task<std::optional<T>> run_until_interrupted(InterruptSignals& signals, Task<T> work) {
  using namespace asio::experimental::awaitable_operators;
  auto race = detail::interrupt_or_failure(signals) || detail::ended(std::move(work));
  std::variant<std::exception_ptr, detail::Ended<T>> first = co_await std::move(race);
  if (const auto* interrupt = std::get_if<0>(&first)) {
    if (*interrupt) std::rethrow_exception(*interrupt);
    co_return std::nullopt;
  }
  detail::Ended<T> end = std::get<1>(std::move(first));
  if (const auto* failure = std::get_if<1>(&end)) std::rethrow_exception(*failure);
  co_return std::optional<T>(std::get<0>(std::move(end)));
}

}  // namespace velk::runtime
