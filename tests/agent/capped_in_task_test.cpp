#include "agent/capped_in_task.hpp"

#include <gtest/gtest.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/system_error.hpp>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "base/runtime/cancel_signal.hpp"
#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"
#include "support/cancellation_race.hpp"

namespace velk::agent {
namespace {

using namespace std::chrono_literals;
using runtime::CancelSignal;
using runtime::Task;

// The caller's capped run of one operation that ends when `release` fires,
// then a wait that only its cancellation ends. A caller that `keeps_going`
// catches the cancellation the run hands back and waits all the same: the
// cancellation is still its own, so that wait ends too.
Task<void> capped_in_task_run_then_wait(std::shared_ptr<CancelSignal> started, std::shared_ptr<CancelSignal> release,
                                        bool keeps_going) {
  std::vector<std::function<Task<void>()>> operations;
  operations.push_back([started, release]() -> Task<void> {
    started->fire();
    co_await release->wait();
  });
  try {
    co_await run_capped_in_task(std::move(operations), 1);
  } catch (const asio::system_error&) {
    if (!keeps_going) throw;
  }
  co_await runtime::sleep_for(1h);
}

// Whatever the moment of the caller's cancellation relative to the end of
// its operations (their end handed back, the caller resuming, its next
// wait), it reaches the caller: the wait for the lanes and the wait after
// the run both end.
TEST(RunCappedInTask, ACancellationAtAnyMomentAroundTheOperationsEndEndsTheCaller) {
  for (const std::size_t workers : {1, 3}) {
    runtime::Runtime runtime(workers);
    for (const bool keeps_going : {false, true}) {
      for (int offset = -12; offset <= 24; ++offset) {
        const auto caller = [keeps_going](std::shared_ptr<CancelSignal> started,
                                          std::shared_ptr<CancelSignal> release) {
          return capped_in_task_run_then_wait(std::move(started), std::move(release), keeps_going);
        };
        EXPECT_TRUE(runtime::block_on(runtime, testing::caller_ends_when_cancelled(offset, caller)))
            << workers << " workers, offset " << offset << (keeps_going ? ", caller keeps going" : "");
      }
    }
  }
}

}  // namespace
}  // namespace velk::agent
