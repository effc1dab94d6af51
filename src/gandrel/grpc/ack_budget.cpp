#include "gandrel/grpc/ack_budget.hpp"

#include <limits>

namespace velk::gandrel {
namespace {

using std::chrono::nanoseconds;

constexpr nanoseconds kLargest = nanoseconds::max();

nanoseconds saturating_add(nanoseconds left, nanoseconds right) {
  return right > kLargest - left ? kLargest : left + right;
}

nanoseconds saturating_multiply(nanoseconds duration, std::uint64_t factor) {
  if (factor != 0 && duration.count() > kLargest.count() / static_cast<std::int64_t>(factor)) return kLargest;
  return duration * static_cast<std::int64_t>(factor);
}

}  // namespace

std::chrono::milliseconds backoff_delay(std::uint32_t index) {
  if (index == 0) return std::chrono::milliseconds(100);
  if (index == 1) return std::chrono::milliseconds(1'000);
  return std::chrono::milliseconds(5'000);
}

nanoseconds ack_budget(nanoseconds attempt_timeout, std::uint32_t max_retries, nanoseconds client_timeout) {
  nanoseconds backoff_total{0};
  if (max_retries >= 1) backoff_total = std::chrono::milliseconds(100);
  if (max_retries >= 2) backoff_total = std::chrono::milliseconds(1'100);
  if (max_retries >= 3) {
    backoff_total = saturating_add(std::chrono::milliseconds(6'100),
                                   saturating_multiply(std::chrono::milliseconds(5'000), max_retries - 3));
  }
  const std::uint32_t attempts = max_retries > std::numeric_limits<std::uint32_t>::max() - 2
                                     ? std::numeric_limits<std::uint32_t>::max()
                                     : max_retries + 2;
  nanoseconds budget = saturating_add(backoff_total, saturating_multiply(attempt_timeout, attempts));
  return saturating_add(budget, saturating_multiply(client_timeout, 2));
}

}  // namespace velk::gandrel
