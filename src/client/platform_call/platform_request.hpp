#pragma once

// The one road of the client's HTTP requests to the platform: credentials,
// request id, trace context and idempotency key on every attempt, one forced
// token refresh after a 401, bounded retries, and refusals as typed errors.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/runtime/task.hpp"
#include "client/velk_client.hpp"
#include "net/http/http_response.hpp"
#include "net/retry_policy.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

// Three sends at most, 100 ms then 1000 ms apart, on 408, 429 and 5xx
// (execute_platform_request says which requests retry).
inline constexpr net::RetryPolicy kPlatformRetryPolicy{.max_attempts = 3,
                                                       .base_delay = std::chrono::milliseconds(100),
                                                       .max_delay = std::chrono::milliseconds(1'000),
                                                       .jitter = false,
                                                       .growth = 10};

// The largest reply body the platform client reads into memory: a longer one
// fails the call instead of filling the memory.
inline constexpr std::uint64_t kMaxPlatformReplyBytes = 64ULL * 1024 * 1024;

inline constexpr std::string_view kAccessTokenHeader = "x-velk-access-token";
inline constexpr std::string_view kRequestIdHeader = "velk-request-id";

struct PlatformRequest {
  std::string method = "GET";
  // Absolute, on the client's origin (resolve_request_url).
  std::string url;
  // The same on every attempt (request_id_or_new).
  std::string request_id;
  // JSON text; every attempt sends the same bytes.
  std::optional<std::string> body;
  // Sent as "Idempotency-Key"; makes any method retryable.
  std::optional<std::string> idempotency_key;
  // Sent in this order after the platform's own headers.
  std::vector<std::pair<std::string, std::string>> extra_headers;
  // The time-out of each attempt; the client's when unset.
  std::optional<std::chrono::milliseconds> timeout;
};

// The platform error a refusal's body names: its problem document, a body
// that is not one JSON document counting as an empty object.
spec::VelkError refusal_error(const std::string& body);

// OPTIONS, GET, PUT, DELETE, HEAD and TRACE, compared exactly.
bool is_idempotent_method(std::string_view method) noexcept;

// Sends the request and returns its 2xx reply, body read whole (at most
// kMaxPlatformReplyBytes). Each attempt carries, in order,
// "x-velk-access-token: Bearer <current token>", "velk-request-id", the
// trace headers of the running scope, "Idempotency-Key", the extra headers
// and, with a body, "content-type: application/json". Redirects are not
// followed: a 3xx is a refusal.
//
// A failed connection is retried whatever the method; a time-out, 408, 429
// and 5xx only when the method is idempotent or a key is given; at most two
// retries, as kPlatformRetryPolicy waits. The first 401 forces one token
// refresh and one resend that spends no retry. A reply whose body is cut
// short or past the cap is decided by its status all the same. Throws
// VelkError: the token's failure; Internal "transport error: ..."
// {transport: http} for an exchange that got no reply; Internal "transport
// error reading response body: ..." for a success whose body cannot be
// read; else the error the refusal's problem body names (an unreadable body
// counts as {}).
runtime::Task<net::HttpResponse> execute_platform_request(const VelkClient& client, PlatformRequest request);

}  // namespace velk::client
