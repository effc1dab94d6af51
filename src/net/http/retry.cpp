#include "net/http/retry.hpp"

#include <algorithm>
#include <limits>
#include <random>

#include "net/http/http_date.hpp"

namespace velk::net {

namespace {

std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::uint64_t> whole_seconds(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    const auto next = static_cast<std::uint64_t>(digit - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - next) / 10) return std::nullopt;
    value = value * 10 + next;
  }
  return value;
}

}  // namespace

const RetryClock& system_retry_clock() {
  static const RetryClock clock{
      [] { return std::chrono::system_clock::now(); },
      [](std::uint64_t bound) {
        thread_local std::mt19937_64 generator{std::random_device{}()};
        return std::uniform_int_distribution<std::uint64_t>(0, bound)(generator);
      },
      [](std::chrono::milliseconds delay) { return runtime::sleep_for(delay); },
  };
  return clock;
}

std::optional<RetryAfter> parse_retry_after(std::string_view text, std::chrono::system_clock::time_point now) {
  text = trim(text);
  if (const auto seconds = whole_seconds(text)) {
    if (*seconds > std::numeric_limits<std::uint64_t>::max() / 1000) return std::nullopt;
    return RetryAfter(*seconds * 1000);
  }
  const auto date = parse_http_date(text);
  if (!date) return std::nullopt;
  if (*date <= now) return RetryAfter::zero();
  return std::chrono::duration_cast<RetryAfter>(*date - now);
}

std::optional<RetryAfter> retry_after_of(const HttpResponse& response, std::chrono::system_clock::time_point now) {
  const auto value = response.header("retry-after");
  if (!value) return std::nullopt;
  for (const char c : *value) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return std::nullopt;
  }
  return parse_retry_after(*value, now);
}

std::chrono::milliseconds retry_delay(const RetryPolicy& policy, std::uint32_t retry,
                                      std::optional<RetryAfter> retry_after, const RetryClock& clock) {
  if (retry_after) {
    const auto cap = static_cast<std::uint64_t>(std::max<std::chrono::milliseconds::rep>(policy.max_delay.count(), 0));
    const std::uint64_t whole_seconds = retry_after->count() / 1000 * 1000;
    return std::chrono::milliseconds(std::min(whole_seconds, cap));
  }
  return backoff_delay(policy, retry, clock.random_up_to);
}

runtime::Task<HttpResponse> send_with_retry(HttpClient& client, HttpRequest request, RetryPolicy policy,
                                            const RetryClock& clock) {
  for (std::uint32_t attempt = 0;; ++attempt) {
    HttpResponse response = co_await client.send(request);
    if (!policy.retries_status(response.status) || !policy.allows_retry(attempt)) co_return response;
    const auto delay = retry_delay(policy, attempt + 1, retry_after_of(response, clock.now()), clock);
    if (delay.count() > 0) co_await clock.sleep(delay);
  }
}

}  // namespace velk::net
