#include "gandrel/grpc/ack_budget.hpp"

#include <limits>

#include "client/grpc/platform_grpc_channel.hpp"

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
  return net::backoff_delay(client::grpc_retry_policy(0), net::attempts_with_retries(index));
}

nanoseconds ack_budget(nanoseconds attempt_timeout, std::uint32_t max_retries, nanoseconds client_timeout) {
  const nanoseconds backoff_total = net::longest_total_backoff(client::grpc_retry_policy(max_retries), max_retries);
  const std::uint32_t attempts = max_retries > std::numeric_limits<std::uint32_t>::max() - 2
                                     ? std::numeric_limits<std::uint32_t>::max()
                                     : max_retries + 2;
  nanoseconds budget = saturating_add(backoff_total, saturating_multiply(attempt_timeout, attempts));
  return saturating_add(budget, saturating_multiply(client_timeout, 2));
}

}  // namespace velk::gandrel
