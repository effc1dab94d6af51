#include "base/runtime/run_capped.hpp"

#include <gtest/gtest.h>

#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/system_error.hpp>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/runtime/cancel_signal.hpp"
#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"
#include "support/cancellation_race.hpp"

namespace velk::runtime {
namespace {

using namespace std::chrono_literals;
using runtime::RunOutcome;
using Clock = std::chrono::steady_clock;

struct Concurrency {
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::atomic<int> started{0};
};

Task<int> tracked_task(Concurrency& concurrency, int value, std::chrono::milliseconds duration) {
  ++concurrency.started;
  const int now = ++concurrency.running;
  int seen = concurrency.most.load();
  while (now > seen && !concurrency.most.compare_exchange_weak(seen, now)) {
  }
  try {
    co_await sleep_for(duration);
  } catch (...) {
    --concurrency.running;
    throw;
  }
  --concurrency.running;
  if (value < 0) throw std::runtime_error("task " + std::to_string(-value) + " failed");
  co_return value;
}

TEST(RunCapped, RunsAtMostCapTasksAtOnceAndKeepsTheOrderOfResults) {
  Runtime runtime(4);
  Concurrency concurrency;
  std::vector<Task<int>> tasks;
  for (int i = 0; i < 10; ++i) tasks.push_back(tracked_task(concurrency, i == 4 ? -4 : i * 10, 10ms));
  const auto results = block_on(runtime, run_capped(std::move(tasks), 3, 10s));
  EXPECT_EQ(concurrency.most.load(), 3);
  ASSERT_EQ(results.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    if (i == 4) {
      EXPECT_EQ(results[i].outcome, RunOutcome::Failed);
      EXPECT_FALSE(results[i].value);
      EXPECT_THROW(std::rethrow_exception(results[i].error), std::runtime_error);
    } else {
      EXPECT_EQ(results[i].outcome, RunOutcome::Completed);
      EXPECT_EQ(results[i].value, i * 10);
    }
  }
}

TEST(RunCapped, TheDeadlineCancelsRunningTasksAndSkipsTheRest) {
  Runtime runtime(2);
  Concurrency concurrency;
  std::vector<Task<int>> tasks;
  tasks.push_back(tracked_task(concurrency, 1, 1ms));
  tasks.push_back(tracked_task(concurrency, 2, 1h));
  tasks.push_back(tracked_task(concurrency, 3, 1h));
  tasks.push_back(tracked_task(concurrency, 4, 1ms));
  const auto start = Clock::now();
  const auto results = block_on(runtime, run_capped(std::move(tasks), 2, 100ms));
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 100ms);
  EXPECT_LT(elapsed, 5s);
  EXPECT_EQ(results[0].outcome, RunOutcome::Completed);
  EXPECT_EQ(results[1].outcome, RunOutcome::TimedOut);
  EXPECT_EQ(results[2].outcome, RunOutcome::TimedOut);
  EXPECT_EQ(results[3].outcome, RunOutcome::TimedOut);
  // The two long tasks were cancelled in their wait; the last never started.
  EXPECT_EQ(concurrency.started.load(), 3);
  EXPECT_EQ(concurrency.running.load(), 0);
  try {
    std::rethrow_exception(results[1].error);
  } catch (const asio::system_error& error) {
    EXPECT_EQ(error.code(), asio::error::operation_aborted);
  }
  EXPECT_EQ(results[3].error, nullptr);
}

TEST(RunCapped, NoTasksGiveNoResults) {
  Runtime runtime(1);
  EXPECT_TRUE(block_on(runtime, run_capped(std::vector<Task<int>>{}, 4, 1s)).empty());
}

Task<std::string> cancel_the_caller(Concurrency& concurrency) {
  auto executor = co_await asio::this_coro::executor;
  asio::cancellation_signal cancel;
  std::vector<Task<int>> tasks;
  for (int i = 0; i < 3; ++i) tasks.push_back(tracked_task(concurrency, i, 1h));
  auto run = asio::co_spawn(executor, run_capped(std::move(tasks), 3, 1h),
                            asio::bind_cancellation_slot(cancel.slot(), asio::use_awaitable));
  auto cancel_soon = [&]() -> Task<void> {
    co_await sleep_for(20ms);
    cancel.emit(asio::cancellation_type::terminal);
  };
  asio::co_spawn(executor, cancel_soon(), asio::detached);
  try {
    co_await std::move(run);
  } catch (const asio::system_error& error) {
    co_return error.code() == asio::error::operation_aborted ? "cancelled" : error.what();
  }
  co_return "finished";
}

TEST(RunCapped, CancellingTheCallerCancelsTheRunningTasks) {
  Runtime runtime(1);
  Concurrency concurrency;
  EXPECT_EQ(block_on(runtime, cancel_the_caller(concurrency)), "cancelled");
  EXPECT_EQ(concurrency.started.load(), 3);
  EXPECT_EQ(concurrency.running.load(), 0);
}

Task<int> held_until(std::shared_ptr<CancelSignal> started, std::shared_ptr<CancelSignal> release) {
  started->fire();
  co_await release->wait();
  co_return 1;
}

// The caller's run of one task that ends when `release` fires, then a wait
// that only its cancellation ends.
Task<void> run_then_wait(std::shared_ptr<CancelSignal> started, std::shared_ptr<CancelSignal> release) {
  std::vector<Task<int>> tasks;
  tasks.push_back(held_until(std::move(started), std::move(release)));
  co_await run_capped(std::move(tasks), 1, 1h);
  co_await sleep_for(1h);
}

// Whatever the moment of the caller's cancellation relative to the end of
// its tasks (their end handed back, the caller resuming, its next wait), it
// reaches the caller: the wait for the lanes and the wait after the run both
// end.
TEST(RunCapped, ACancellationAtAnyMomentAroundTheTasksEndEndsTheCaller) {
  for (const std::size_t workers : {1, 3}) {
    Runtime runtime(workers);
    for (int offset = -12; offset <= 24; ++offset) {
      EXPECT_TRUE(block_on(runtime, testing::caller_ends_when_cancelled(offset, run_then_wait)))
          << workers << " workers, offset " << offset;
    }
  }
}

}  // namespace
}  // namespace velk::runtime
