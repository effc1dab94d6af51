#pragma once

#include <chrono>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "base/runtime/task.hpp"

namespace velk::runtime {

enum class RunOutcome {
  Completed,  // the task returned its value
  Failed,     // the task threw before the deadline
  TimedOut,   // the deadline came first: the task was cancelled, or never started
};

template <class T>
struct RunResult {
  RunOutcome outcome = RunOutcome::TimedOut;
  std::optional<T> value;    // when Completed
  std::exception_ptr error;  // when Failed, or the error a cancelled task ended with
};

namespace detail {

struct ErasedRunResult {
  RunOutcome outcome = RunOutcome::TimedOut;
  std::exception_ptr error;
};

Task<std::vector<ErasedRunResult>> run_capped_erased(std::vector<Task<void>> tasks, std::size_t cap,
                                                     std::chrono::steady_clock::duration time_limit);

template <class T>
Task<void> store_value(Task<T> task, std::optional<T>& value) {
  value.emplace(co_await std::move(task));
}

}  // namespace detail

// Runs the tasks with at most `cap` of them at once (at least one), in the
// order given, and waits for all of them, for at most `time_limit`. When the
// time is up, the running tasks are cancelled and waited for, and those not
// started never start. Cancelling the caller cancels the running tasks the
// same way and then rethrows the cancellation. Results come in the order of
// the tasks. Tasks run in parallel on the runtime's workers; each carries the
// caller's trace context.
template <class T>
Task<std::vector<RunResult<T>>> run_capped(std::vector<Task<T>> tasks, std::size_t cap,
                                           std::chrono::steady_clock::duration time_limit) {
  std::vector<RunResult<T>> results(tasks.size());
  std::vector<Task<void>> erased;
  erased.reserve(tasks.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    erased.push_back(detail::store_value(std::move(tasks[i]), results[i].value));
  }
  std::vector<detail::ErasedRunResult> outcomes =
      co_await detail::run_capped_erased(std::move(erased), cap, time_limit);
  for (std::size_t i = 0; i < results.size(); ++i) {
    results[i].outcome = outcomes[i].outcome;
    results[i].error = std::move(outcomes[i].error);
  }
  co_return results;
}

}  // namespace velk::runtime
