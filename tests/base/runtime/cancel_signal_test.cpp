#include "base/runtime/cancel_signal.hpp"

#include <gtest/gtest.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <chrono>
#include <thread>

#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"

namespace velk::runtime {
namespace {

using namespace std::chrono_literals;

// Which of the signal and a timer of `limit` ended first: 0 the signal, 1 the timer.
Task<std::size_t> cancel_signal_first(const CancelSignal& signal, std::chrono::milliseconds limit) {
  using namespace asio::experimental::awaitable_operators;
  Task<void> signalled = signal.wait();
  Task<void> timed_out = sleep_for(limit);
  co_return (co_await (std::move(signalled) || std::move(timed_out))).index();
}

TEST(CancelSignalTest, AWaitEndsWhenAnotherThreadFires) {
  Runtime runtime(2);
  CancelSignal signal;
  std::thread firer([&signal] {
    std::this_thread::sleep_for(50ms);
    signal.fire();
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(block_on(runtime, cancel_signal_first(signal, 10s)), 0U);
  firer.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_TRUE(signal.fired());
}

TEST(CancelSignalTest, AFiredSignalEndsEveryLaterWaitAtOnce) {
  Runtime runtime(2);
  CancelSignal signal;
  signal.fire();
  signal.fire();
  EXPECT_EQ(block_on(runtime, cancel_signal_first(signal, 10s)), 0U);
  EXPECT_EQ(block_on(runtime, cancel_signal_first(signal, 10s)), 0U);
}

TEST(CancelSignalTest, AWaitThatLosesTheRaceLeavesNothingBehind) {
  Runtime runtime(2);
  CancelSignal signal;
  EXPECT_FALSE(signal.fired());
  EXPECT_EQ(block_on(runtime, cancel_signal_first(signal, 20ms)), 1U);
  EXPECT_EQ(block_on(runtime, cancel_signal_first(signal, 20ms)), 1U);
  // Firing after the waits were abandoned reaches no waiter.
  signal.fire();
  EXPECT_TRUE(signal.fired());
}

}  // namespace
}  // namespace velk::runtime
