#include "base/runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <asio/system_error.hpp>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime/run_capped.hpp"
#include "base/runtime/runtime_error.hpp"
#include "base/runtime/task.hpp"
#include "base/runtime/trace_scope.hpp"
#include "support/process_counts.hpp"

namespace velk::runtime {
namespace {

using namespace std::chrono_literals;
using runtime::RunOutcome;
using Clock = std::chrono::steady_clock;

TraceContext span_with_trace_state(std::string trace_state) {
  SpanContext context;
  context.trace_id[0] = 0xab;
  context.span_id[7] = 0x01;
  context.trace_flags = 1;
  context.trace_state = std::move(trace_state);
  return make_trace_context(context);
}

Task<std::thread::id> worker_thread_id() { co_return std::this_thread::get_id(); }

Task<int> failing_operation() {
  throw std::runtime_error("operation failed");
  co_return 0;
}

TEST(Runtime, BlockOnRunsTheOperationOnAWorkerAndHandsBackItsResultOrError) {
  Runtime runtime(2);
  EXPECT_EQ(runtime.worker_count(), 2u);
  EXPECT_NE(block_on(runtime, worker_thread_id()), std::this_thread::get_id());
  EXPECT_EQ(Runtime::current(), nullptr);
  EXPECT_THROW(block_on(runtime, failing_operation()), std::runtime_error);
}

Task<bool> refused_on_worker(Runtime& runtime) {
  try {
    block_on(runtime, worker_thread_id());
  } catch (const RuntimeFault& fault) {
    co_return std::string(fault.what()) == "cannot block on the runtime from a thread that is already driving it";
  }
  co_return false;
}

TEST(Runtime, BlockOnIsRefusedOnAWorkerThreadAndTheRuntimeKeepsWorking) {
  Runtime runtime(1);
  EXPECT_TRUE(block_on(runtime, refused_on_worker(runtime)));
  EXPECT_NE(block_on(runtime, worker_thread_id()), std::thread::id());
}

Task<Clock::duration> sleep_and_measure(std::chrono::milliseconds duration) {
  const auto start = Clock::now();
  co_await sleep_for(duration);
  co_return Clock::now() - start;
}

TEST(Runtime, ManyWaitingTasksShareTheWorkersWithoutAThreadEach) {
  Runtime runtime(2);
  const std::size_t threads_before = velk::testing::live_thread_count();
  std::vector<Task<Clock::duration>> sleepers;
  for (int i = 0; i < 200; ++i) sleepers.push_back(sleep_and_measure(50ms));
  const auto results = block_on(runtime, run_capped(std::move(sleepers), 200, 10s));
  // No thread was started for them (a thread an earlier test left may have ended meanwhile).
  EXPECT_LE(velk::testing::live_thread_count(), threads_before);
  for (const auto& each : results) {
    ASSERT_EQ(each.outcome, RunOutcome::Completed);
    EXPECT_GE(*each.value, 50ms);
  }
}

Task<std::vector<TraceContext>> contexts_across_waits() {
  std::vector<TraceContext> seen{current_trace_context()};
  for (int i = 0; i < 5; ++i) {
    co_await sleep_for(1ms);
    seen.push_back(current_trace_context());
  }
  auto child = []() -> Task<TraceContext> {
    co_await sleep_for(1ms);
    co_return current_trace_context();
  };
  seen.push_back(co_await asio::co_spawn(co_await asio::this_coro::executor, child(), asio::use_awaitable));
  co_return seen;
}

TEST(Runtime, TheCallersTraceContextFollowsTheOperationAcrossWaitsAndIntoSpawnedTasks) {
  Runtime runtime(4);
  const TraceContext span = span_with_trace_state("vendor=1");
  std::vector<TraceContext> seen;
  {
    TraceScope scope(span);
    seen = block_on(runtime, contexts_across_waits());
    EXPECT_EQ(current_trace_context(), span);
  }
  ASSERT_EQ(seen.size(), 7u);
  for (const TraceContext& each : seen) EXPECT_EQ(each, span);
  EXPECT_EQ(current_trace_context(), nullptr);
  // Without a context on the caller, the operation has none either.
  for (const TraceContext& each : block_on(runtime, contexts_across_waits())) EXPECT_EQ(each, nullptr);
}

TEST(Runtime, TraceScopeInstallsAndRestores) {
  const TraceContext outer = span_with_trace_state("outer=1");
  TraceScope scope(outer);
  {
    TraceScope inner(span_with_trace_state(""));
    EXPECT_EQ(current_trace_context()->trace_state, "");
  }
  EXPECT_EQ(current_trace_context(), outer);
  EXPECT_EQ(make_trace_context(std::nullopt), nullptr);
}

Task<void> wait_for_an_hour(std::promise<std::string>& ended) {
  try {
    co_await sleep_for(1h);
    ended.set_value("finished");
  } catch (const asio::system_error& error) {
    ended.set_value(error.code() == asio::error::operation_aborted ? "cancelled" : "failed");
  }
}

TEST(Runtime, DroppingASpawnedTaskCancelsItsWait) {
  Runtime runtime(2);
  std::promise<std::string> ended;
  { TaskHandle handle = spawn(runtime, wait_for_an_hour(ended)); }
  auto outcome = ended.get_future();
  ASSERT_EQ(outcome.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(outcome.get(), "cancelled");
}

Task<void> wait_briefly(std::promise<TraceContext>& ended) {
  co_await sleep_for(20ms);
  ended.set_value(current_trace_context());
}

TEST(Runtime, ADetachedTaskRunsToItsEndWithoutItsSpawnersTraceContext) {
  Runtime runtime(1);
  const TraceContext span = span_with_trace_state("detached=1");
  std::promise<TraceContext> ended;
  {
    TraceScope scope(span);
    spawn(runtime, wait_briefly(ended)).detach();
  }
  auto outcome = ended.get_future();
  ASSERT_EQ(outcome.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(outcome.get(), nullptr);
}

TEST(Runtime, DestroyingTheRuntimeEndsABlockedCallWithAFault) {
  auto runtime = std::make_unique<Runtime>(1);
  std::promise<std::string> outcome;
  std::thread caller([&] {
    try {
      block_on(*runtime, sleep_for(1h));
      outcome.set_value("finished");
    } catch (const RuntimeFault& fault) {
      outcome.set_value(fault.what());
    }
  });
  std::this_thread::sleep_for(50ms);
  runtime.reset();
  caller.join();
  EXPECT_EQ(outcome.get_future().get(), "the runtime stopped before the operation finished");
}

}  // namespace
}  // namespace velk::runtime
