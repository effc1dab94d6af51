#include "base/runtime/run_capped.hpp"

#include <algorithm>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/strand.hpp>
#include <asio/system_error.hpp>
#include <mutex>

#include "base/runtime/cancel_signal.hpp"

namespace velk::runtime::detail {

namespace {

using Strand = asio::strand<asio::io_context::executor_type>;

// One worker of a capped run: it takes the next task until none is left or
// the deadline has passed. Its cancellation signal and `ended` live on its
// strand.
struct Lane {
  explicit Lane(Strand strand_in) : strand(std::move(strand_in)) {}
  Strand strand;
  asio::cancellation_signal cancel;
  bool ended = false;
};

struct CappedRun {
  explicit CappedRun(std::vector<Task<void>> tasks_in) : tasks(std::move(tasks_in)), results(tasks.size()) {}

  std::mutex mutex;
  std::vector<Task<void>> tasks;
  std::vector<ErasedRunResult> results;
  std::size_t next = 0;
  bool deadline_passed = false;
  std::size_t lanes_running = 0;
  // Fired by the last lane to end. It stays fired, so the caller sees it
  // whenever it next waits (a buffered Asio channel drops a value sent
  // after a cancelled receive and before the next one).
  CancelSignal all_done;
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

// The emission holds the run: the caller may be gone by the time a lane that
// ended meanwhile gets it.
void stop_lanes(const std::shared_ptr<CappedRun>& run) {
  {
    std::lock_guard<std::mutex> hold(run->mutex);
    run->deadline_passed = true;
  }
  for (const auto& lane : run->lanes) {
    asio::post(lane->strand, [run, lane = lane.get()] {
      if (!lane->ended) lane->cancel.emit(asio::cancellation_type::terminal);
    });
  }
}

// The run itself, awaited with waits that do not throw once the caller is
// cancelled: the lanes are waited for even then.
Task<std::vector<ErasedRunResult>> run_lanes(std::vector<Task<void>> tasks, std::size_t cap,
                                             std::chrono::steady_clock::duration time_limit) {
  using namespace asio::experimental::awaitable_operators;
  const asio::any_io_executor executor = co_await asio::this_coro::executor;
  auto run = std::make_shared<CappedRun>(std::move(tasks));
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
                   asio::bind_cancellation_slot(lane->cancel.slot(), [run, lane = lane.get()](std::exception_ptr) {
                     lane->ended = true;
                     std::lock_guard<std::mutex> hold(run->mutex);
                     if (--run->lanes_running == 0) run->all_done.fire();
                   }));
  }

  asio::steady_timer deadline(executor, time_limit);
  // The wait throws only when this task is cancelled (both of its waits
  // then end at once, which the operator reports as multiple exceptions).
  bool cancelled = false;
  try {
    auto first = co_await (run->all_done.wait() || deadline.async_wait(asio::use_awaitable));
    if (first.index() == 0) co_return std::move(run->results);
  } catch (...) {
    cancelled = true;
  }
  stop_lanes(run);
  co_await run->all_done.wait();
  if (cancelled) throw asio::system_error(asio::error::operation_aborted);
  co_return std::move(run->results);
}

}  // namespace

Task<std::vector<ErasedRunResult>> run_capped_erased(std::vector<Task<void>> tasks, std::size_t cap,
                                                     std::chrono::steady_clock::duration time_limit) {
  // The setting belongs to the whole chain of awaiting tasks, the caller's
  // included: it comes back before the caller resumes, so a cancellation
  // that came while the lanes ran still ends the caller at its next wait.
  const bool throws_if_cancelled = co_await asio::this_coro::throw_if_cancelled();
  co_await asio::this_coro::throw_if_cancelled(false);
  std::vector<ErasedRunResult> results;
  std::exception_ptr failure;
  try {
    results = co_await run_lanes(std::move(tasks), cap, time_limit);
  } catch (...) {
    failure = std::current_exception();
  }
  co_await asio::this_coro::throw_if_cancelled(throws_if_cancelled);
  if (failure) std::rethrow_exception(failure);
  co_return results;
}

}  // namespace velk::runtime::detail
