#include "base/runtime/async_mutex.hpp"

#include <gtest/gtest.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/system_error.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"

namespace velk::runtime {
namespace {

using namespace std::chrono_literals;

struct Journal {
  std::mutex mutex;
  std::vector<std::string> entries;
  void add(std::string entry) {
    std::lock_guard<std::mutex> hold(mutex);
    entries.push_back(std::move(entry));
  }
};

Task<void> take_in_turn(AsyncMutex& mutex, std::string name, Journal& journal) {
  AsyncMutex::Guard guard = co_await mutex.lock();
  journal.add(name);
  co_await sleep_for(1ms);
}

Task<std::vector<std::string>> queue_behind_a_holder() {
  AsyncMutex mutex;
  Journal journal;
  auto executor = co_await asio::this_coro::executor;
  std::vector<std::future<void>> waiters;
  {
    AsyncMutex::Guard held = co_await mutex.lock();
    // Each waiter is queued before the next one starts.
    for (const char* name : {"b", "c", "d", "e"}) {
      waiters.push_back(asio::co_spawn(executor, take_in_turn(mutex, name, journal), asio::use_future));
      co_await sleep_for(5ms);
    }
    journal.add("a");
  }
  for (auto& waiter : waiters) waiter.get();
  co_return journal.entries;
}

TEST(AsyncMutex, WaitersGetTheLockInTheOrderTheyAskedForIt) {
  Runtime runtime(4);
  EXPECT_EQ(block_on(runtime, queue_behind_a_holder()), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

Task<void> count_under_the_lock(AsyncMutex& mutex, int& counter, std::atomic<int>& inside, std::atomic<int>& most) {
  for (int i = 0; i < 50; ++i) {
    AsyncMutex::Guard guard = co_await mutex.lock();
    const int now = ++inside;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    const int before = counter;
    co_await sleep_for(std::chrono::microseconds(10));
    counter = before + 1;
    --inside;
  }
}

Task<void> many_tasks_under_one_lock(int& counter, std::atomic<int>& most) {
  AsyncMutex mutex;
  std::atomic<int> inside{0};
  auto executor = co_await asio::this_coro::executor;
  std::vector<std::future<void>> tasks;
  for (int i = 0; i < 8; ++i) {
    tasks.push_back(asio::co_spawn(executor, count_under_the_lock(mutex, counter, inside, most), asio::use_future));
  }
  co_await sleep_for(1ms);
  for (auto& task : tasks) task.get();
}

TEST(AsyncMutex, TasksOnManyWorkersNeverHoldItTogether) {
  Runtime runtime(4);
  int counter = 0;
  std::atomic<int> most{0};
  block_on(runtime, many_tasks_under_one_lock(counter, most));
  EXPECT_EQ(counter, 8 * 50);
  EXPECT_EQ(most.load(), 1);
}

Task<std::vector<std::string>> a_waiter_that_gives_up() {
  using namespace asio::experimental::awaitable_operators;
  AsyncMutex mutex;
  Journal journal;
  auto executor = co_await asio::this_coro::executor;
  std::future<void> patient;
  std::string impatient_outcome;
  {
    AsyncMutex::Guard held = co_await mutex.lock();
    // The impatient waiter queues first and gives up after 5 ms; the patient
    // one queued behind it gets the lock when it is released.
    auto impatient = [&]() -> Task<void> {
      auto first = co_await (mutex.lock() || sleep_for(5ms));
      impatient_outcome = first.index() == 0 ? "locked" : "gave up";
    };
    std::future<void> impatient_done = asio::co_spawn(executor, impatient(), asio::use_future);
    co_await sleep_for(1ms);
    patient = asio::co_spawn(executor, take_in_turn(mutex, "patient", journal), asio::use_future);
    co_await sleep_for(20ms);
    impatient_done.get();
    journal.add("holder");
  }
  patient.get();
  journal.add(impatient_outcome);
  // The lock is free again afterwards.
  AsyncMutex::Guard again = co_await mutex.lock();
  co_return journal.entries;
}

TEST(AsyncMutex, ACancelledWaiterLeavesTheQueue) {
  Runtime runtime(2);
  EXPECT_EQ(block_on(runtime, a_waiter_that_gives_up()),
            (std::vector<std::string>{"holder", "patient", "gave up"}));
}

}  // namespace
}  // namespace velk::runtime
