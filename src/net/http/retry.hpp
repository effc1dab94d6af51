#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/runtime/task.hpp"
#include "net/http/http_client.hpp"

namespace velk::net {

struct RetryPolicy {
  std::uint32_t max_attempts = 3;  // sends in all; 0 and 1 both mean one
  std::chrono::milliseconds base_delay{100};
  std::chrono::milliseconds max_delay{2'000};
  bool jitter = true;
};

// Where the retry helper reads the time, draws its jitter and waits; tests
// put their own in.
struct RetryClock {
  std::function<std::chrono::system_clock::time_point()> now;
  // A uniformly drawn integer from 0 to the bound, both included.
  std::function<std::uint64_t(std::uint64_t bound)> random_up_to;
  std::function<runtime::Task<void>(std::chrono::milliseconds)> sleep;
};

// The wall clock, a per-thread generator seeded by the system, and the
// runtime's timer.
const RetryClock& system_retry_clock();

// A Retry-After delay in whole milliseconds, as large as 64 unsigned bits
// hold.
using RetryAfter = std::chrono::duration<std::uint64_t, std::milli>;

// A Retry-After value: whole seconds (an optional "+" and digits that fit in
// 64 bits), else an HTTP date, giving the time from `now` until it (zero when
// it has passed), rounded down to whole milliseconds. Surrounding white space
// is ignored. A number of seconds whose milliseconds do not fit in 64 bits
// gives no delay at all.
std::optional<RetryAfter> parse_retry_after(std::string_view text, std::chrono::system_clock::time_point now);

// The delay of the response's first Retry-After header; a value with bytes
// other than visible ASCII and tab counts as none.
std::optional<RetryAfter> retry_after_of(const HttpResponse& response, std::chrono::system_clock::time_point now);

// 408, 429 and every status from 500 up.
bool is_retryable_status(int status) noexcept;

// The wait before retry number `retry` (1 before the first retry). With a
// Retry-After delay: its whole seconds, at most max_delay, no jitter.
// Otherwise base_delay × 2^(retry − 1) (the exponent capped at 16), at most
// max_delay, then with jitter a uniform draw from zero to it, in whole
// milliseconds.
std::chrono::milliseconds retry_delay(const RetryPolicy& policy, std::uint32_t retry,
                                      std::optional<RetryAfter> retry_after, const RetryClock& clock);

// Sends the request, and sends it again while the status is retryable and
// attempts are left, waiting retry_delay between sends. Gives the last
// response, whatever its status. Failures of the exchange itself (HttpError,
// cancellation) are never retried.
runtime::Task<HttpResponse> send_with_retry(HttpClient& client, HttpRequest request, RetryPolicy policy,
                                            const RetryClock& clock = system_retry_clock());

}  // namespace velk::net
