#include "net/retry_policy.hpp"

#include <algorithm>

namespace velk::net {
namespace {

constexpr std::uint32_t kLargestExponent = 16;

std::uint64_t saturating_multiply(std::uint64_t left, std::uint64_t right) {
  if (right != 0 && left > std::numeric_limits<std::uint64_t>::max() / right) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return left * right;
}

std::uint64_t whole_milliseconds(std::chrono::milliseconds duration) {
  return static_cast<std::uint64_t>(std::max<std::chrono::milliseconds::rep>(duration.count(), 0));
}

// The wait before retry number `retry` before any jitter.
std::uint64_t capped_delay(const RetryPolicy& policy, std::uint32_t retry) {
  const std::uint32_t exponent = std::min<std::uint32_t>(retry == 0 ? 0 : retry - 1, kLargestExponent);
  std::uint64_t delay = whole_milliseconds(policy.base_delay);
  for (std::uint32_t step = 0; step < exponent; ++step) delay = saturating_multiply(delay, policy.growth);
  return std::min(delay, whole_milliseconds(policy.max_delay));
}

std::chrono::nanoseconds saturating_add(std::chrono::nanoseconds left, std::chrono::nanoseconds right) {
  return right > std::chrono::nanoseconds::max() - left ? std::chrono::nanoseconds::max() : left + right;
}

std::chrono::nanoseconds saturating_nanoseconds(std::uint64_t milliseconds, std::uint64_t times) {
  constexpr auto kLargest = static_cast<std::uint64_t>(std::chrono::nanoseconds::max().count());
  const std::uint64_t nanoseconds = saturating_multiply(saturating_multiply(milliseconds, 1'000'000), times);
  return std::chrono::nanoseconds(static_cast<std::chrono::nanoseconds::rep>(std::min(nanoseconds, kLargest)));
}

}  // namespace

bool is_retryable_status(int status) noexcept { return status == 408 || status == 429 || status >= 500; }

std::chrono::milliseconds backoff_delay(const RetryPolicy& policy, std::uint32_t retry, const RetryDraw& draw) {
  const std::uint64_t delay = capped_delay(policy, retry);
  if (!policy.jitter || delay == 0) return std::chrono::milliseconds(delay);
  const std::uint64_t floor = policy.jitter_from_half ? delay / 2 : 0;
  return std::chrono::milliseconds(floor + draw(delay - floor));
}

std::chrono::nanoseconds longest_total_backoff(const RetryPolicy& policy, std::uint32_t retries) {
  // From retry kLargestExponent + 1 on every wait is the same.
  const std::uint32_t growing = std::min(retries, kLargestExponent + 1);
  std::chrono::nanoseconds total{0};
  for (std::uint32_t retry = 1; retry <= growing; ++retry) {
    total = saturating_add(total, saturating_nanoseconds(capped_delay(policy, retry), 1));
  }
  const std::uint64_t steady = capped_delay(policy, kLargestExponent + 1);
  return saturating_add(total, saturating_nanoseconds(steady, retries - growing));
}

}  // namespace velk::net
