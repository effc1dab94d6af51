#include "agent/capped_in_task.hpp"

#include <algorithm>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/system_error.hpp>
#include <exception>
#include <memory>

#include "base/runtime/cancel_signal.hpp"
#include "base/runtime/interruption.hpp"

namespace velk::agent {
namespace {

// Everything here is touched from the caller's worker only.
struct CappedInTask {
  explicit CappedInTask(std::vector<std::function<runtime::Task<void>()>> operations_in)
      : operations(std::move(operations_in)) {}

  std::vector<std::function<runtime::Task<void>()>> operations;
  std::size_t next = 0;
  bool stopping = false;
  bool interrupted = false;
  std::size_t lanes_running = 0;
  std::exception_ptr first_failure;
  // Fired by the last lane to end. It stays fired, so the caller sees it
  // whenever it next waits (a buffered Asio channel drops a value sent
  // after a cancelled receive and before the next one).
  runtime::CancelSignal all_done;
  std::vector<std::unique_ptr<asio::cancellation_signal>> signals;
};

runtime::Task<void> capped_in_task_lane(std::shared_ptr<CappedInTask> run) {
  while (!run->stopping && !run->interrupted && run->next < run->operations.size()) {
    std::function<runtime::Task<void>()> start = std::move(run->operations[run->next++]);
    try {
      co_await start();
    } catch (...) {
      if (run->stopping) throw;
      const std::exception_ptr failure = std::current_exception();
      // An interruption starts nothing more and is what the caller gets.
      if (runtime::is_interruption(failure)) {
        run->interrupted = true;
        run->first_failure = failure;
      } else if (!run->first_failure) {
        run->first_failure = failure;
      }
    }
  }
}

// The run itself, awaited with waits that do not throw once the caller is
// cancelled: the lanes are waited for even then.
runtime::Task<void> capped_in_task_run(std::vector<std::function<runtime::Task<void>()>> operations, std::size_t cap) {
  const asio::any_io_executor executor = co_await asio::this_coro::executor;
  auto run = std::make_shared<CappedInTask>(std::move(operations));
  if (run->operations.empty()) co_return;
  const std::size_t lane_count = std::min(std::max<std::size_t>(cap, 1), run->operations.size());
  run->lanes_running = lane_count;
  for (std::size_t i = 0; i < lane_count; ++i) {
    run->signals.push_back(std::make_unique<asio::cancellation_signal>());
    asio::co_spawn(executor, capped_in_task_lane(run),
                   asio::bind_cancellation_slot(run->signals.back()->slot(), [run](std::exception_ptr) {
                     if (--run->lanes_running == 0) run->all_done.fire();
                   }));
  }
  bool cancelled = false;
  try {
    co_await run->all_done.wait();
  } catch (...) {
    cancelled = true;
  }
  if (cancelled) {
    run->stopping = true;
    for (const auto& signal : run->signals) signal->emit(asio::cancellation_type::terminal);
    co_await run->all_done.wait();
    throw asio::system_error(asio::error::operation_aborted);
  }
  if (run->first_failure) std::rethrow_exception(run->first_failure);
}

}  // namespace

runtime::Task<void> run_capped_in_task(std::vector<std::function<runtime::Task<void>()>> operations, std::size_t cap) {
  // The setting belongs to the whole chain of awaiting tasks, the caller's
  // included: it comes back before the caller resumes, so a cancellation
  // that came while the lanes ran still ends the caller at its next wait.
  const bool throws_if_cancelled = co_await asio::this_coro::throw_if_cancelled();
  co_await asio::this_coro::throw_if_cancelled(false);
  std::exception_ptr failure;
  try {
    co_await capped_in_task_run(std::move(operations), cap);
  } catch (...) {
    failure = std::current_exception();
  }
  co_await asio::this_coro::throw_if_cancelled(throws_if_cancelled);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace velk::agent
