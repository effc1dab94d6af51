#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/runtime/task.hpp"
#include "net/http/http_client.hpp"
#include "net/retry_policy.hpp"

namespace velk::net {

// Where the retry helper reads the time, draws its jitter and waits; tests
// put their own in.
struct RetryClock {
  std::function<std::chrono::system_clock::time_point()> now;
  RetryDraw random_up_to;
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

// The wait before retry number `retry` (1 before the first retry). With a
// Retry-After delay: its whole seconds, at most max_delay, no jitter.
// Otherwise the policy's backoff_delay, drawing its jitter from the clock.
std::chrono::milliseconds retry_delay(const RetryPolicy& policy, std::uint32_t retry,
                                      std::optional<RetryAfter> retry_after, const RetryClock& clock);

// Sends the request, and sends it again while the policy retries the status
// and attempts are left, waiting retry_delay between sends. Gives the last
// response, whatever its status. Failures of the exchange itself (HttpError,
// cancellation) are never retried.
runtime::Task<HttpResponse> send_with_retry(HttpClient& client, HttpRequest request, RetryPolicy policy,
                                            const RetryClock& clock = system_retry_clock());

}  // namespace velk::net
