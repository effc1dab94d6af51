#include "net/retry_policy.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

namespace velk::net {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();

RetryPolicy steady(milliseconds base, std::uint32_t growth, milliseconds cap) {
  return RetryPolicy{.base_delay = base, .max_delay = cap, .jitter = false, .growth = growth};
}

TEST(BackoffDelay, GrowsByThePolicysFactorUpToItsCap) {
  struct Case {
    RetryPolicy policy;
    std::vector<milliseconds> waits;  // before retries 1, 2, ...
  };
  const Case cases[] = {
      {steady(100ms, 10, 5'000ms), {100ms, 1'000ms, 5'000ms, 5'000ms}},
      {steady(50ms, 5, 500ms), {50ms, 250ms, 500ms, 500ms}},
      {steady(10ms, 2, 1'000ms), {10ms, 20ms, 40ms, 80ms, 160ms, 320ms, 640ms, 1'000ms}},
      {steady(100ms, 1, 2'000ms), {100ms, 100ms, 100ms}},
      {steady(0ms, 10, 0ms), {0ms, 0ms}},
  };
  for (const Case& c : cases) {
    for (std::uint32_t retry = 1; retry <= c.waits.size(); ++retry) {
      EXPECT_EQ(backoff_delay(c.policy, retry), c.waits[retry - 1])
          << "growth " << c.policy.growth << ", retry " << retry;
    }
  }
  // The exponent stops at 16: a cap past 2^16 × base is never reached.
  const RetryPolicy uncapped = steady(1ms, 2, milliseconds(std::numeric_limits<milliseconds::rep>::max()));
  EXPECT_EQ(backoff_delay(uncapped, 17), 65'536ms);
  EXPECT_EQ(backoff_delay(uncapped, kMost), 65'536ms);
  // A product past 64 bits saturates at the cap.
  EXPECT_EQ(backoff_delay(steady(100ms, 10, 7'000'000ms), kMost), 7'000'000ms);
}

TEST(BackoffDelay, JitterDrawsFromZeroOrFromHalfUpToTheWait) {
  std::vector<std::uint64_t> bounds;
  const RetryDraw highest = [&](std::uint64_t bound) {
    bounds.push_back(bound);
    return bound;
  };
  const RetryDraw lowest = [](std::uint64_t) { return std::uint64_t{0}; };
  RetryPolicy full{.base_delay = 10ms, .max_delay = 1'000ms};
  RetryPolicy half = full;
  half.jitter_from_half = true;
  EXPECT_EQ(backoff_delay(full, 3, highest), 40ms);
  EXPECT_EQ(backoff_delay(full, 3, lowest), 0ms);
  EXPECT_EQ(backoff_delay(half, 3, highest), 40ms);
  EXPECT_EQ(backoff_delay(half, 3, lowest), 20ms);
  // An odd wait: the draw covers from its half rounded down to all of it.
  half.base_delay = 15ms;
  EXPECT_EQ(backoff_delay(half, 1, lowest), 7ms);
  EXPECT_EQ(backoff_delay(half, 1, highest), 15ms);
  EXPECT_EQ(bounds, (std::vector<std::uint64_t>{40, 20, 8}));
}

TEST(RetryPolicy, CountsTriesStatusesAndTheWindow) {
  struct Case {
    std::uint32_t max_attempts;
    std::uint32_t retries;
    bool allowed;
  };
  const Case cases[] = {
      {0, 0, false},
      {1, 0, false},
      {3, 0, true},
      {3, 1, true},
      {3, 2, false},
      {3, 7, false},
      {kMost, kMost - 2, true},
      {kMost, kMost - 1, false},
      {kMost, kMost, false},
  };
  for (const Case& c : cases) {
    const RetryPolicy policy{.max_attempts = c.max_attempts};
    EXPECT_EQ(policy.allows_retry(c.retries), c.allowed) << c.max_attempts << " tries, " << c.retries << " retries";
  }
  EXPECT_EQ(attempts_with_retries(0), 1u);
  EXPECT_EQ(attempts_with_retries(3), 4u);
  EXPECT_EQ(attempts_with_retries(kMost), kMost);

  const RetryPolicy http;
  for (const int status : {408, 429, 500, 503, 599}) EXPECT_TRUE(http.retries_status(status)) << status;
  for (const int status : {200, 400, 401, 403, 404}) EXPECT_FALSE(http.retries_status(status)) << status;
  const RetryPolicy not_http{.retried_status = nullptr};
  EXPECT_FALSE(not_http.retries_status(503));

  EXPECT_TRUE(http.within_window(std::chrono::hours(1'000)));
  const RetryPolicy windowed{.retry_window = 600'000ms};
  EXPECT_TRUE(windowed.within_window(599'999ms));
  EXPECT_FALSE(windowed.within_window(600'000ms));
}

TEST(LongestTotalBackoff, SumsEachWaitAtItsLongestAndSaturates) {
  RetryPolicy grpc = steady(100ms, 10, 5'000ms);
  grpc.jitter = true;  // the longest draw is the wait itself
  struct Case {
    std::uint32_t retries;
    std::chrono::nanoseconds total;
  };
  const Case cases[] = {{0, 0ms}, {1, 100ms}, {2, 1'100ms}, {3, 6'100ms}, {20, 6'100ms + 17 * 5'000ms}};
  for (const Case& c : cases) EXPECT_EQ(longest_total_backoff(grpc, c.retries), c.total) << c.retries;
  EXPECT_EQ(longest_total_backoff(grpc, kMost), std::chrono::nanoseconds::max());
  const RetryPolicy doubling = steady(1ms, 2, milliseconds(std::numeric_limits<milliseconds::rep>::max()));
  // 1 + 2 + ... + 2^16 ms, then 2^16 ms for each later retry.
  EXPECT_EQ(longest_total_backoff(doubling, 20), 131'071ms + 3 * 65'536ms);
}

}  // namespace
}  // namespace velk::net
