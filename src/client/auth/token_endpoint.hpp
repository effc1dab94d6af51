#pragma once

// The client of the platform's OAuth token endpoint.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/runtime/task.hpp"
#include "base/time/utc_instant.hpp"
#include "client/auth/token_grant.hpp"
#include "client/auth/token_response.hpp"
#include "client/transport/platform_http.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

// What the token endpoint is reached through: the server's origin text (no
// path, no trailing slash), the time-out of each request and the HTTP client.
// Its client id is "velk-cli"; no client secret is sent.
struct OAuthClient {
  std::string origin;
  std::chrono::milliseconds timeout{30'000};
  std::shared_ptr<PlatformHttp> http;
};

inline constexpr std::string_view kTokenEndpointPath = "/auth/token";

// Posts the grant as a form to the origin followed by `path` and reads the
// reply. Throws:
//  - ClientError ConfigInvalid "token_request" when the request cannot be made;
//  - ClientError Transport "http" when the exchange fails, or when a 2xx body
//    is not a token reply ("the auth response does not decode: ...");
//  - for any other status (redirects included), the failure the refusal body
//    stands for (throw_oauth_refusal).
runtime::Task<TokenResponse> request_token(const OAuthClient& client, std::string_view path, TokenGrant grant);

struct IssuedAccessToken {
  net::SensitiveText access_token;
  time::UtcInstant expires_at;
  std::optional<TokenTypeIdentifier> issued_token_type;
};

// request_token at /auth/token, with the reply's lifetime turned into an
// expiry; a refresh token in the reply is dropped.
runtime::Task<IssuedAccessToken> request_access_token(const OAuthClient& client, TokenGrant grant);

// The latest instant a token can expire at, +262142-12-31T23:59:59.999999999Z.
time::UtcInstant latest_token_expiry();

// `now` plus the seconds, or the latest expiry when that lies beyond it.
time::UtcInstant expiry_from_expires_in(std::uint64_t seconds, time::UtcInstant now);

}  // namespace velk::client
