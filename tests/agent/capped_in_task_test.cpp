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

// Cancels capped_in_task_run_then_wait `offset` turns of the worker after its
// operation was let end (for a negative offset, lets it end that many turns
// after the cancellation), and tells whether the caller then ended within
// two seconds with operation_aborted.
Task<bool> capped_in_task_ends_when_cancelled(int offset, bool keeps_going) {
  using namespace asio::experimental::awaitable_operators;
  auto executor = co_await asio::this_coro::executor;
  auto started = std::make_shared<CancelSignal>();
  auto release = std::make_shared<CancelSignal>();
  auto ended = std::make_shared<CancelSignal>();
  auto outcome = std::make_shared<std::exception_ptr>();
  auto cancel = std::make_shared<asio::cancellation_signal>();
  asio::co_spawn(executor, capped_in_task_run_then_wait(started, release, keeps_going),
                 asio::bind_cancellation_slot(cancel->slot(), [cancel, ended, outcome](std::exception_ptr error) {
                   *outcome = error;
                   ended->fire();
                 }));
  co_await started->wait();
  const auto end_operation = [&] { release->fire(); };
  const auto cancel_caller = [&] { cancel->emit(asio::cancellation_type::terminal); };
  if (offset >= 0)
    end_operation();
  else
    cancel_caller();
  for (int turn = 0; turn < std::abs(offset); ++turn) co_await asio::post(executor, asio::use_awaitable);
  if (offset >= 0)
    cancel_caller();
  else
    end_operation();
  const auto first = co_await (ended->wait() || runtime::sleep_for(2s));
  if (first.index() != 0) co_return false;
  try {
    std::rethrow_exception(*outcome);
  } catch (const asio::system_error& error) {
    co_return error.code() == asio::error::operation_aborted;
  } catch (...) {
  }
  co_return false;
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
        EXPECT_TRUE(runtime::block_on(runtime, capped_in_task_ends_when_cancelled(offset, keeps_going)))
            << workers << " workers, offset " << offset << (keeps_going ? ", caller keeps going" : "");
      }
    }
  }
}

}  // namespace
}  // namespace velk::agent
