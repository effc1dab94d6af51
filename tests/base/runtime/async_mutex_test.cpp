#include "base/runtime/async_mutex.hpp"

#include <gtest/gtest.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/system_error.hpp>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "base/runtime/run_capped.hpp"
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

Task<int> take_in_turn(AsyncMutex& mutex, std::string name, Journal& journal, std::chrono::milliseconds after) {
  co_await sleep_for(after);
  AsyncMutex::Guard guard = co_await mutex.lock();
  journal.add(name);
  co_await sleep_for(1ms);
  co_return 0;
}

Task<int> hold_for(AsyncMutex& mutex, std::string name, Journal& journal, std::chrono::milliseconds duration) {
  AsyncMutex::Guard guard = co_await mutex.lock();
  co_await sleep_for(duration);
  journal.add(name);
  co_return 0;
}

TEST(AsyncMutex, WaitersGetTheLockInTheOrderTheyAskedForIt) {
  // One worker: its timers fire in deadline order however late they are
  // served, so the order of asking is the order of the delays even on a
  // loaded machine, and only the lock's queue decides who goes next.
  Runtime runtime(1);
  AsyncMutex mutex;
  Journal journal;
  std::vector<Task<int>> tasks;
  tasks.push_back(hold_for(mutex, "a", journal, 60ms));
  // Each waiter asks 10 ms after the one before.
  int delay = 10;
  for (const char* name : {"b", "c", "d", "e"}) {
    tasks.push_back(take_in_turn(mutex, name, journal, std::chrono::milliseconds(delay)));
    delay += 10;
  }
  block_on(runtime, run_capped(std::move(tasks), 5, 10s));
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

Task<int> count_under_the_lock(AsyncMutex& mutex, int& counter, std::atomic<int>& inside, std::atomic<int>& most) {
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
  co_return 0;
}

TEST(AsyncMutex, TasksOnManyWorkersNeverHoldItTogether) {
  Runtime runtime(4);
  AsyncMutex mutex;
  int counter = 0;
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::vector<Task<int>> tasks;
  for (int i = 0; i < 8; ++i) tasks.push_back(count_under_the_lock(mutex, counter, inside, most));
  block_on(runtime, run_capped(std::move(tasks), 8, 30s));
  EXPECT_EQ(counter, 8 * 50);
  EXPECT_EQ(most.load(), 1);
}

Task<int> give_up_waiting(AsyncMutex& mutex, Journal& journal) {
  using namespace asio::experimental::awaitable_operators;
  co_await sleep_for(5ms);
  auto first = co_await (mutex.lock() || sleep_for(15ms));
  journal.add(first.index() == 0 ? "impatient locked" : "impatient gave up");
  co_return 0;
}

TEST(AsyncMutex, ACancelledWaiterLeavesTheQueue) {
  // One worker, as above: the holder takes the lock before the others start
  // and the timers fire in deadline order however loaded the machine is.
  Runtime runtime(1);
  AsyncMutex mutex;
  Journal journal;
  // The impatient waiter queues first and gives up while the holder holds
  // the lock; the patient one, queued behind it, gets the lock afterwards.
  std::vector<Task<int>> tasks;
  tasks.push_back(hold_for(mutex, "holder", journal, 40ms));
  tasks.push_back(give_up_waiting(mutex, journal));
  tasks.push_back(take_in_turn(mutex, "patient", journal, 10ms));
  block_on(runtime, run_capped(std::move(tasks), 3, 10s));
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"impatient gave up", "holder", "patient"}));
  // The lock is free again.
  auto lock_again = [&]() -> Task<bool> {
    AsyncMutex::Guard guard = co_await mutex.lock();
    co_return true;
  };
  EXPECT_TRUE(block_on(runtime, lock_again()));
}

}  // namespace
}  // namespace velk::runtime
