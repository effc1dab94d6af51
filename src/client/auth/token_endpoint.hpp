#pragma once

// The client of the platform's OAuth token endpoint.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/runtime/task.hpp"
#include "base/time/utc_instant.hpp"
#include "client/auth/oauth_exchange.hpp"
#include "client/auth/token_grant.hpp"
#include "client/auth/token_response.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

inline constexpr std::string_view kTokenEndpointPath = "/auth/token";
// Where the platform administration client exchanges its platform credential.
inline constexpr std::string_view kPlatformTokenEndpointPath = "/auth/platform/token";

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

// The platform administration client's token: its platform credential
// exchanged at /auth/platform/token as an API key, without actor or audience.
runtime::Task<TokenResponse> request_platform_token(const OAuthClient& client, std::string_view platform_credential);

// The latest instant a token can expire at, +262142-12-31T23:59:59.999999999Z.
time::UtcInstant latest_token_expiry();

// `now` plus the seconds, or the latest expiry when that lies beyond it.
time::UtcInstant expiry_from_expires_in(std::uint64_t seconds, time::UtcInstant now);

}  // namespace velk::client
