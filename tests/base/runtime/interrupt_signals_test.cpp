#include "base/runtime/interrupt_signals.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/runtime/blocking_call.hpp"
#include "base/runtime/run_capped.hpp"
#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"

namespace velk::runtime {
namespace {

using namespace std::chrono_literals;

Task<void> wait_once(int signal_to_send) {
  InterruptSignals signals(co_await asio::this_coro::executor);
  // Sent before the wait begins: the listener keeps it for the wait.
  ::kill(::getpid(), signal_to_send);
  co_await signals.wait();
}

TEST(InterruptSignalsTest, AWaitEndsOnInterruptOrTerminationKeptSinceTheListenerBegan) {
  Runtime runtime(2);
  for (const int signal : {SIGINT, SIGTERM}) {
    const auto started = std::chrono::steady_clock::now();
    block_on(runtime, wait_once(signal));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << signal;
  }
}

std::atomic<int> handled_signal{0};
extern "C" void record_handled(int signal) { handled_signal = signal; }

Task<void> listen_and_stop() {
  InterruptSignals outer(co_await asio::this_coro::executor);
  { InterruptSignals inner(co_await asio::this_coro::executor); }
  ::kill(::getpid(), SIGINT);
  co_await outer.wait();
}

// Once the last listener is gone the handling from before is back, and a
// listener that ends while another lives leaves the signals to that one.
TEST(InterruptSignalsTest, TheHandlingFromBeforeComesBackWithTheLastListener) {
  Runtime runtime(2);
  handled_signal = 0;
  struct sigaction own {};
  own.sa_handler = &record_handled;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGINT, &own, &before), 0);
  block_on(runtime, listen_and_stop());
  EXPECT_EQ(handled_signal.load(), 0);
  ::kill(::getpid(), SIGINT);
  for (int i = 0; i < 100 && handled_signal.load() == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(handled_signal.load(), SIGINT);
  ASSERT_EQ(::sigaction(SIGINT, &before, nullptr), 0);
}

// Sets the flag when the task's frame is released, however it ends.
struct ReleaseMark {
  explicit ReleaseMark(std::atomic<bool>& released) : released_(released) {}
  ~ReleaseMark() { released_ = true; }
  ReleaseMark(const ReleaseMark&) = delete;
  ReleaseMark& operator=(const ReleaseMark&) = delete;
  std::atomic<bool>& released_;
};

Task<int> endless_work(std::atomic<bool>& released) {
  const ReleaseMark mark(released);
  co_await sleep_for(1h);
  co_return 1;
}

Task<int> quick_work() { co_return 7; }

Task<int> failing_work() {
  co_await sleep_for(1ms);
  throw std::runtime_error("work failed");
}

Task<std::optional<int>> run_with_signal(Task<int> work, int signal_to_send) {
  InterruptSignals signals(co_await asio::this_coro::executor);
  if (signal_to_send != 0) ::kill(::getpid(), signal_to_send);
  co_return co_await run_until_interrupted(signals, std::move(work));
}

TEST(InterruptSignalsTest, AnInterruptCancelsTheWorkAndAwaitsItsEnd) {
  Runtime runtime(2);
  for (const int signal : {SIGINT, SIGTERM}) {
    std::atomic<bool> released{false};
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(block_on(runtime, run_with_signal(endless_work(released), signal)), std::nullopt);
    EXPECT_TRUE(released.load()) << signal;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  }
}

TEST(InterruptSignalsTest, TheWorksValueOrFailureComesBackWithoutASignal) {
  Runtime runtime(2);
  EXPECT_EQ(block_on(runtime, run_with_signal(quick_work(), 0)), std::optional<int>(7));
  EXPECT_THROW(block_on(runtime, run_with_signal(failing_work(), 0)), std::runtime_error);
}

Task<int> brief_work() {
  co_await sleep_for(100us);
  co_return 1;
}

// The waits a command goes through, over and over: a call on the blocking
// pool, a capped run of tasks on the other workers that end by themselves,
// a turn of the worker.
Task<int> endless_chain() {
  const auto executor = co_await asio::this_coro::executor;
  for (;;) {
    co_await blocking_call([] { std::this_thread::sleep_for(100us); });
    std::vector<Task<int>> tasks;
    tasks.push_back(quick_work());
    tasks.push_back(brief_work());
    co_await run_capped(std::move(tasks), 2, 1h);
    co_await asio::post(executor, asio::use_awaitable);
  }
}

Task<std::optional<int>> run_chain_listening(std::promise<void> listening) {
  InterruptSignals signals(co_await asio::this_coro::executor);
  listening.set_value();
  co_return co_await run_until_interrupted(signals, endless_chain());
}

// The interrupt comes at a different moment of the chain each time: before
// its first wait, while the pool runs its call, between two waits, while a
// capped run's tasks end. Each time the chain ends within a bounded time.
TEST(InterruptSignalsTest, AnInterruptAtAnyMomentOfAChainOfWaitsEndsIt) {
  Runtime runtime(3);
  for (int step = 0; step < 60; ++step) {
    std::promise<void> listening;
    std::future<void> listening_began = listening.get_future();
    std::promise<std::optional<int>> ended;
    std::future<std::optional<int>> end = ended.get_future();
    asio::co_spawn(task_executor(runtime), run_chain_listening(std::move(listening)),
                   [ended = std::move(ended)](std::exception_ptr error, std::optional<int> result) mutable {
                     if (error) {
                       ended.set_exception(error);
                     } else {
                       ended.set_value(result);
                     }
                   });
    listening_began.wait();
    std::this_thread::sleep_for(std::chrono::microseconds(step * 37));
    ::kill(::getpid(), SIGINT);
    ASSERT_EQ(end.wait_for(5s), std::future_status::ready) << "interrupted after " << step * 37 << "us";
    EXPECT_EQ(end.get(), std::nullopt);
  }
}

}  // namespace
}  // namespace velk::runtime
