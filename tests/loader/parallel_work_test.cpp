#include "loader/parallel_work.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velk::loader {
namespace {

// The first `wanted` processors this process may run on.
cpu_set_t first_allowed_cpus(int wanted) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) throw std::runtime_error("sched_getaffinity failed");
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&chosen) < wanted; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &chosen);
  }
  return chosen;
}

// Runs `action` on a thread of its own limited to the processors of `mask`
// (a thread's affinity is its own; the threads it starts inherit it).
template <class Action>
void on_thread_limited_to(const cpu_set_t& mask, const Action& action) {
  std::thread limited([&] {
    ASSERT_EQ(sched_setaffinity(0, sizeof(mask), &mask), 0);
    action();
  });
  limited.join();
}

TEST(PoolThreadCount, OnePerProcessorTheAffinityAllows) {
  const cpu_set_t mask = first_allowed_cpus(2);
  const std::size_t allowed = static_cast<std::size_t>(CPU_COUNT(&mask));
  on_thread_limited_to(mask, [&] {
    EXPECT_EQ(pool_thread_count(0), allowed);
    EXPECT_EQ(pool_thread_count(5), 5U);
  });
}

TEST(PoolThreadCount, TheDefaultPoolRunsNoMoreThreadsThanTheAffinityAllows) {
  const cpu_set_t mask = first_allowed_cpus(2);
  const int allowed = CPU_COUNT(&mask);
  std::atomic<int> running{0};
  std::atomic<int> most_running{0};
  on_thread_limited_to(mask, [&] {
    run_indexed(64, 0, [&](std::size_t) {
      const int now = running.fetch_add(1) + 1;
      int most = most_running.load();
      while (now > most && !most_running.compare_exchange_weak(most, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      running.fetch_sub(1);
    });
  });
  EXPECT_LE(most_running.load(), allowed);
}

TEST(RunIndexed, OnSeveralThreadsEveryIndexRunsAndTheSmallestFailureIsRethrown) {
  std::vector<std::atomic<int>> visits(50);
  try {
    run_indexed(visits.size(), 3, [&](std::size_t i) {
      ++visits[i];
      if (i % 7 == 3) throw std::runtime_error("index " + std::to_string(i));
    });
    ADD_FAILURE() << "no failure rethrown";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "index 3");
  }
  EXPECT_TRUE(std::all_of(visits.begin(), visits.end(), [](const std::atomic<int>& n) { return n.load() == 1; }));
}

}  // namespace
}  // namespace velk::loader
