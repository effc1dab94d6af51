#include "base/runtime/run_capped.hpp"

#include <algorithm>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/strand.hpp>
#include <asio/system_error.hpp>
#include <mutex>

namespace velk::runtime::detail {

namespace {

using Strand = asio::strand<asio::io_context::executor_type>;

// One worker of a capped run: it takes the next task until none is left or
// the deadline has passed. Its cancellation signal lives on its strand.
struct Lane {
  explicit Lane(Strand strand_in) : strand(std::move(strand_in)) {}
  Strand strand;
  asio::cancellation_signal cancel;
};

struct CappedRun {
  CappedRun(std::vector<Task<void>> tasks_in, const asio::any_io_executor& executor)
      : tasks(std::move(tasks_in)), results(tasks.size()), all_done(executor, 1) {}

  std::mutex mutex;
  std::vector<Task<void>> tasks;
  std::vector<ErasedRunResult> results;
  std::size_t next = 0;
  bool deadline_passed = false;
  std::size_t lanes_running = 0;
  asio::experimental::concurrent_channel<void(asio::error_code, bool)> all_done;
  std::vector<std::unique_ptr<Lane>> lanes;
};

Task<void> run_lane(std::shared_ptr<CappedRun> run) {
  for (;;) {
    std::size_t index = 0;
    Task<void> task;
    {
      std::lock_guard<std::mutex> hold(run->mutex);
      if (run->deadline_passed || run->next == run->tasks.size()) co_return;
      index = run->next++;
      task = std::move(run->tasks[index]);
    }
    try {
      co_await std::move(task);
      std::lock_guard<std::mutex> hold(run->mutex);
      run->results[index].outcome = RunOutcome::Completed;
    } catch (...) {
      std::lock_guard<std::mutex> hold(run->mutex);
      run->results[index].outcome = run->deadline_passed ? RunOutcome::TimedOut : RunOutcome::Failed;
      run->results[index].error = std::current_exception();
    }
  }
}

void stop_lanes(CappedRun& run) {
  {
    std::lock_guard<std::mutex> hold(run.mutex);
    run.deadline_passed = true;
  }
  for (const auto& lane : run.lanes) {
    asio::post(lane->strand, [lane = lane.get()] { lane->cancel.emit(asio::cancellation_type::terminal); });
  }
}

}  // namespace

Task<std::vector<ErasedRunResult>> run_capped_erased(std::vector<Task<void>> tasks, std::size_t cap,
                                                     std::chrono::steady_clock::duration time_limit) {
  using namespace asio::experimental::awaitable_operators;
  // The lanes are waited for even after this task has been cancelled.
  co_await asio::this_coro::throw_if_cancelled(false);
  const asio::any_io_executor executor = co_await asio::this_coro::executor;
  auto run = std::make_shared<CappedRun>(std::move(tasks), executor);
  if (run->tasks.empty()) co_return std::move(run->results);

  const std::size_t lane_count = std::min(std::max<std::size_t>(cap, 1), run->tasks.size());
  run->lanes_running = lane_count;
  // The lanes are spread over the runtime's workers, to run in parallel.
  Runtime* runtime = Runtime::current();
  for (std::size_t i = 0; i < lane_count; ++i) {
    asio::io_context& context = runtime != nullptr
                                    ? runtime->next_context()
                                    : static_cast<asio::io_context&>(asio::query(executor, asio::execution::context));
    run->lanes.push_back(std::make_unique<Lane>(asio::make_strand(context)));
  }
  for (const auto& lane : run->lanes) {
    TracedExecutor<Strand> lane_executor(lane->strand, current_trace_context());
    asio::co_spawn(lane_executor, run_lane(run),
                   asio::bind_cancellation_slot(lane->cancel.slot(), [run](std::exception_ptr) {
                     std::lock_guard<std::mutex> hold(run->mutex);
                     if (--run->lanes_running == 0) run->all_done.try_send(asio::error_code{}, true);
                   }));
  }

  asio::steady_timer deadline(executor, time_limit);
  // The wait throws only when this task is cancelled (both of its waits
  // then end at once, which the operator reports as multiple exceptions).
  bool cancelled = false;
  try {
    auto first =
        co_await (run->all_done.async_receive(asio::use_awaitable) || deadline.async_wait(asio::use_awaitable));
    if (first.index() == 0) co_return std::move(run->results);
  } catch (...) {
    cancelled = true;
  }
  stop_lanes(*run);
  co_await run->all_done.async_receive(asio::use_awaitable);
  if (cancelled) throw asio::system_error(asio::error::operation_aborted);
  co_return std::move(run->results);
}

}  // namespace velk::runtime::detail
