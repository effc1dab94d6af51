#include "base/runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime/runtime_error.hpp"
#include "base/runtime/trace_scope.hpp"

namespace velk::runtime {
namespace {

using namespace std::chrono_literals;

SpanContext span_with_trace_state(std::string trace_state) {
  SpanContext context;
  context.trace_id[0] = 0xab;
  context.span_id[7] = 0x01;
  context.trace_flags = 1;
  context.trace_state = std::move(trace_state);
  return context;
}

TEST(Runtime, SpawnedTasksRunOnWorkersAndHandBackResultsAndErrors) {
  Runtime runtime(2);
  EXPECT_EQ(runtime.worker_count(), 2u);
  const std::thread::id caller = std::this_thread::get_id();
  auto on_worker = runtime.spawn([&] { return std::this_thread::get_id() != caller && Runtime::current() == &runtime; });
  auto failing = runtime.spawn([]() -> int { throw std::runtime_error("task failed"); });
  EXPECT_TRUE(on_worker.get());
  EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(Runtime, EveryWorkerRunsATaskAtTheSameTime) {
  constexpr std::size_t kWorkers = 4;
  Runtime runtime(kWorkers);
  std::mutex mutex;
  std::condition_variable all_arrived;
  std::size_t arrived = 0;
  std::vector<std::future<bool>> tasks;
  for (std::size_t i = 0; i < kWorkers; ++i) {
    tasks.push_back(runtime.spawn([&] {
      std::unique_lock<std::mutex> lock(mutex);
      ++arrived;
      all_arrived.notify_all();
      // Only true when every task is running at once.
      return all_arrived.wait_for(lock, 10s, [&] { return arrived == kWorkers; });
    }));
  }
  for (auto& task : tasks) EXPECT_TRUE(task.get());
}

TEST(Runtime, TimersStartTasksInTimeOrderAndNotBeforeTheirTime) {
  Runtime runtime(1);
  std::mutex mutex;
  std::vector<std::string> order;
  const auto start = Runtime::Clock::now();
  auto record = [&](std::string name) {
    return [&, name] {
      std::lock_guard<std::mutex> lock(mutex);
      order.push_back(name);
      return Runtime::Clock::now() - start;
    };
  };
  auto late = runtime.spawn_at(start + 120ms, record("late"));
  auto early = runtime.spawn_at(start + 40ms, record("early"));
  auto now = runtime.spawn(record("now"));
  now.get();
  EXPECT_GE(early.get(), 40ms);
  EXPECT_GE(late.get(), 120ms);
  EXPECT_EQ(order, (std::vector<std::string>{"now", "early", "late"}));
}

TEST(Runtime, TasksCarryTheTraceContextOfTheirSpawner) {
  Runtime runtime(1);
  const SpanContext span = span_with_trace_state("vendor=1");
  std::future<std::optional<SpanContext>> seen;
  {
    TraceScope scope(span);
    seen = runtime.spawn([] { return current_trace_context(); });
  }
  EXPECT_EQ(seen.get(), span);
  EXPECT_EQ(current_trace_context(), std::nullopt);
  // The worker is back to no context once the task has ended.
  EXPECT_EQ(runtime.spawn([] { return current_trace_context(); }).get(), std::nullopt);
}

TEST(Runtime, TraceContextScopeInstallsAndRestores) {
  const SpanContext outer = span_with_trace_state("outer=1");
  const SpanContext inner = span_with_trace_state("");
  TraceScope scope(outer);
  auto wrapped = trace_context_scope(inner, [] { return current_trace_context(); });
  EXPECT_EQ(wrapped(), inner);
  EXPECT_EQ(current_trace_context(), outer);
  EXPECT_THROW(trace_context_scope(std::nullopt, []() -> int { throw std::runtime_error("x"); })(),
               std::runtime_error);
  EXPECT_EQ(current_trace_context(), outer);
}

TEST(Runtime, BlockOnRunsOnTheCallingThreadAndRefusesNesting) {
  Runtime runtime(1);
  const std::thread::id caller = std::this_thread::get_id();
  EXPECT_EQ(Runtime::current(), nullptr);
  const bool on_caller = runtime.block_on([&] {
    EXPECT_EQ(Runtime::current(), &runtime);
    EXPECT_THROW(runtime.block_on([] { return 0; }), RuntimeFault);
    return std::this_thread::get_id() == caller;
  });
  EXPECT_TRUE(on_caller);
  EXPECT_EQ(Runtime::current(), nullptr);
  // A task that blocks from a worker is refused too; the worker keeps working.
  auto from_worker = runtime.spawn([&] { return runtime.block_on([] { return 1; }); });
  EXPECT_THROW(from_worker.get(), RuntimeFault);
  EXPECT_EQ(runtime.spawn([] { return 2; }).get(), 2);
}

TEST(Runtime, BlockOnLetsTheOperationWaitForSpawnedTasks) {
  Runtime runtime(2);
  const int sum = runtime.block_on([&] {
    auto a = Runtime::current()->spawn([] { return 20; });
    auto b = Runtime::current()->spawn_at(Runtime::Clock::now() + 5ms, [] { return 22; });
    return a.get() + b.get();
  });
  EXPECT_EQ(sum, 42);
}

TEST(Runtime, DestructionDropsTimersThatHaveNotStarted) {
  std::atomic<bool> ran{false};
  std::future<void> pending;
  {
    Runtime runtime(1);
    pending = runtime.spawn_at(Runtime::Clock::now() + 1h, [&] { ran = true; });
  }
  EXPECT_FALSE(ran);
  EXPECT_THROW(pending.get(), std::future_error);
}

}  // namespace
}  // namespace velk::runtime
