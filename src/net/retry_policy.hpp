#pragma once

// The one way the system tries a failed step again: how many tries in all,
// the waits between them, how long retries may go on and which HTTP
// statuses are worth another try. Every site that retries holds a value of
// RetryPolicy and asks backoff_delay for its waits.

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace velk::net {

// 408, 429 and every status from 500 up.
bool is_retryable_status(int status) noexcept;

struct RetryPolicy {
  std::uint32_t max_attempts = 3;              // tries in all; 0 and 1 both mean one
  std::chrono::milliseconds base_delay{100};   // the wait before the first retry
  std::chrono::milliseconds max_delay{2'000};  // no wait is longer
  bool jitter = true;                          // each wait a uniform draw up to it
  std::uint32_t growth = 2;                    // each wait this many times the one before
  bool jitter_from_half = false;               // the draw starts at half the wait, not at zero
  // Retries end once this long has passed since the first failure; none:
  // no bound in time.
  std::optional<std::chrono::milliseconds> retry_window{};
  // The HTTP statuses worth another try; none for the sites whose failures
  // are not HTTP replies and say themselves whether they retry.
  bool (*retried_status)(int) noexcept = is_retryable_status;

  // Whether a try may follow the failed one after `retries` retries made.
  constexpr bool allows_retry(std::uint32_t retries) const noexcept {
    return std::uint64_t{retries} + 1 < max_attempts;
  }
  bool retries_status(int status) const noexcept { return retried_status != nullptr && retried_status(status); }
  // Whether a failure `since_first_failure` after the first one may retry.
  bool within_window(std::chrono::nanoseconds since_first_failure) const noexcept {
    return !retry_window || since_first_failure < *retry_window;
  }
};

// The tries of a site that counts its retries after the first try: one
// more, saturating at the largest count.
constexpr std::uint32_t attempts_with_retries(std::uint32_t retries) noexcept {
  return retries == std::numeric_limits<std::uint32_t>::max() ? retries : retries + 1;
}

// A uniformly drawn whole number from 0 to the bound, both included.
using RetryDraw = std::function<std::uint64_t(std::uint64_t bound)>;

// The wait before retry number `retry` (1 before the first retry):
// base_delay × growth^(retry − 1) (the exponent capped at 16, the product
// saturating), at most max_delay; with jitter, `draw` spreads it from zero
// (or from half of it, rounded down) up to it, in whole milliseconds. A
// policy without jitter never calls `draw`.
std::chrono::milliseconds backoff_delay(const RetryPolicy& policy, std::uint32_t retry, const RetryDraw& draw = {});

// The waits before the first `retries` retries in all, each at its longest
// (no jitter), saturating at the largest duration.
std::chrono::nanoseconds longest_total_backoff(const RetryPolicy& policy, std::uint32_t retries);

}  // namespace velk::net
