#include "base/runtime/blocking_call.hpp"

#include <gtest/gtest.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime/blocking_pool.hpp"
#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"

namespace velk::runtime {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Sleeps the thread it runs on, as a callback into outside code may.
Task<int> blocked_work(BlockingPool& pool, int value) {
  co_return co_await blocking_call(
      [value] {
        std::this_thread::sleep_for(100ms);
        return value;
      },
      pool);
}

Task<std::vector<int>> many_blocked(BlockingPool& pool, int count) {
  const asio::any_io_executor executor = co_await asio::this_coro::executor;
  auto results = std::make_shared<std::vector<int>>(count);
  auto remaining = std::make_shared<std::atomic<int>>(count);
  for (int i = 0; i < count; ++i) {
    // Every call from the same worker: blocking work must not hold it.
    asio::co_spawn(executor, blocked_work(pool, i), [results, remaining, i](std::exception_ptr error, int value) {
      (*results)[i] = error ? -1 : value;
      --*remaining;
    });
  }
  while (remaining->load() > 0) co_await sleep_for(5ms);
  co_return *results;
}

TEST(BlockingCall, BlockingWorkDoesNotStallTheWorker) {
  Runtime runtime(1);
  BlockingPool pool(32);
  const auto start = Clock::now();
  const std::vector<int> results = block_on(runtime, many_blocked(pool, 20));
  const auto took = Clock::now() - start;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(results[i], i);
  // Twenty sleeps of 0.1 s side by side, not one after another.
  EXPECT_LT(took, 1s);
}

TEST(BlockingCall, TheLimitQueuesWhatIsBeyondIt) {
  Runtime runtime(1);
  BlockingPool pool(2);
  const auto start = Clock::now();
  block_on(runtime, many_blocked(pool, 4));
  EXPECT_GE(Clock::now() - start, 200ms);
  EXPECT_EQ(pool.thread_count(), 2u);
}

TEST(BlockingCall, AFailureReachesTheAwaitingTask) {
  Runtime runtime(1);
  BlockingPool pool(1);
  auto failing = [&]() -> Task<void> {
    co_await blocking_call([]() -> void { throw std::runtime_error("refused"); }, pool);
  };
  try {
    block_on(runtime, failing());
    FAIL() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "refused");
  }
}

TEST(BlockingCall, CancellingTheTaskEndsTheWait) {
  // Declared before the pool, whose destructor waits for the work that sets it.
  std::atomic<bool> work_ended{false};
  Runtime runtime(1);
  BlockingPool pool(1);
  auto raced = [&]() -> Task<std::size_t> {
    using namespace asio::experimental::awaitable_operators;
    auto slow = blocking_call(
        [&] {
          std::this_thread::sleep_for(300ms);
          work_ended = true;
          return 1;
        },
        pool);
    auto result = co_await (std::move(slow) || sleep_for(20ms));
    co_return result.index();
  };
  const auto start = Clock::now();
  EXPECT_EQ(block_on(runtime, raced()), 1u);
  EXPECT_LT(Clock::now() - start, 200ms);
  EXPECT_FALSE(work_ended.load());
  // The pool's destructor lets the work end.
}

// Waits on the pool until released, then says the work ended.
Task<void> call_held_until(BlockingPool& pool, std::shared_future<void> release, std::promise<void>& started,
                           std::atomic<bool>& work_ended) {
  co_await blocking_call(
      [&started, release, &work_ended] {
        started.set_value();
        release.wait();
        work_ended = true;
      },
      pool);
}

// A runtime ended while its task awaits a blocking call: the call still hands
// its result back to the task's context (a stopped one), so the runtime's end
// waits for it, and the task is destroyed with the context.
TEST(BlockingCall, ARuntimeEndsAfterItsTasksBlockingCallsHandBackTheirResults) {
  std::atomic<bool> work_ended{false};
  std::promise<void> started;
  std::promise<void> release;
  BlockingPool pool(1);
  auto runtime = std::make_unique<Runtime>(1);
  spawn(*runtime, call_held_until(pool, release.get_future().share(), started, work_ended)).detach();
  started.get_future().wait();
  std::thread releaser([&release] {
    std::this_thread::sleep_for(50ms);
    release.set_value();
  });
  const auto start = Clock::now();
  runtime.reset();
  EXPECT_TRUE(work_ended.load());
  EXPECT_GE(Clock::now() - start, 40ms);
  releaser.join();
}

// A job that waits for more work of the same pool gets a thread in its place,
// even at the limit.
TEST(BlockingCall, NestedWaitsDoNotStarveThePool) {
  Runtime runtime(2);
  BlockingPool pool(1);
  auto outer = [&]() -> Task<int> {
    co_return co_await blocking_call(
        [&] {
          auto inner = [&]() -> Task<int> { co_return co_await blocking_call([] { return 7; }, pool); };
          return block_on(runtime, inner()) + 1;
        },
        pool);
  };
  EXPECT_EQ(block_on(runtime, outer()), 8);
}

TEST(BlockOnPolled, AThrowingPollCancelsTheOperationAndIsRethrown) {
  Runtime runtime(1);
  std::atomic<bool> unwound{false};
  auto endless = [&]() -> Task<void> {
    struct Unwound {
      std::atomic<bool>& flag;
      ~Unwound() { flag = true; }
    } unwinding{unwound};
    co_await sleep_for(1h);
  };
  int polls = 0;
  const auto start = Clock::now();
  try {
    block_on_polled(runtime, endless(), 10ms, [&] {
      if (++polls == 3) throw std::runtime_error("interrupted");
    });
    FAIL() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "interrupted");
  }
  EXPECT_TRUE(unwound.load());
  EXPECT_EQ(polls, 3);
  EXPECT_LT(Clock::now() - start, 1s);
}

}  // namespace
}  // namespace velk::runtime
