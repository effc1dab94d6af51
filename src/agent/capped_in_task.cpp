#include "agent/capped_in_task.hpp"

#include <algorithm>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/experimental/channel.hpp>
#include <asio/system_error.hpp>
#include <exception>
#include <memory>

#include "base/runtime/interruption.hpp"

namespace velk::agent {
namespace {

// Everything here is touched from the caller's worker only.
struct CappedInTask {
  CappedInTask(std::vector<std::function<runtime::Task<void>()>> operations_in, const asio::any_io_executor& executor)
      : operations(std::move(operations_in)), all_done(executor, 1) {}

  std::vector<std::function<runtime::Task<void>()>> operations;
  std::size_t next = 0;
  bool stopping = false;
  bool interrupted = false;
  std::size_t lanes_running = 0;
  std::exception_ptr first_failure;
  asio::experimental::channel<void(asio::error_code, bool)> all_done;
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

}  // namespace

runtime::Task<void> run_capped_in_task(std::vector<std::function<runtime::Task<void>()>> operations, std::size_t cap) {
  // The lanes are waited for even after this task has been cancelled.
  co_await asio::this_coro::throw_if_cancelled(false);
  const asio::any_io_executor executor = co_await asio::this_coro::executor;
  auto run = std::make_shared<CappedInTask>(std::move(operations), executor);
  if (run->operations.empty()) co_return;
  const std::size_t lane_count = std::min(std::max<std::size_t>(cap, 1), run->operations.size());
  run->lanes_running = lane_count;
  for (std::size_t i = 0; i < lane_count; ++i) {
    run->signals.push_back(std::make_unique<asio::cancellation_signal>());
    asio::co_spawn(executor, capped_in_task_lane(run),
                   asio::bind_cancellation_slot(run->signals.back()->slot(), [run](std::exception_ptr) {
                     if (--run->lanes_running == 0) run->all_done.try_send(asio::error_code{}, true);
                   }));
  }
  bool cancelled = false;
  try {
    co_await run->all_done.async_receive(asio::use_awaitable);
  } catch (...) {
    cancelled = true;
  }
  if (cancelled) {
    run->stopping = true;
    for (const auto& signal : run->signals) signal->emit(asio::cancellation_type::terminal);
    co_await asio::this_coro::reset_cancellation_state();
    co_await run->all_done.async_receive(asio::use_awaitable);
    throw asio::system_error(asio::error::operation_aborted);
  }
  if (run->first_failure) std::rethrow_exception(run->first_failure);
}

}  // namespace velk::agent
