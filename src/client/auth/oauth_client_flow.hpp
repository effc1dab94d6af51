#pragma once

// The exchanges of saved logins and of the command line's device login:
// requests whose replies are judged as a standard OAuth 2.0 client judges
// them, in this order:
//  1. a status other than 200: an empty body is ClientError Transport "http"
//     "server returned empty error response"; a body that reads as the
//     standard error record (error, error_description, error_uri) is
//     re-encoded with those members alone; either body then becomes the
//     failure it stands for (throw_oauth_refusal);
//  2. a 200 reply whose Content-Type (when present) is not printable ASCII
//     beginning, without case, "application/json": "unexpected response
//     Content-Type: "...;
//  3. a 200 reply with an empty body: "server returned empty response body";
//  4. the expected reply; a body that does not read as it becomes the
//     failure it stands for (throw_oauth_refusal).
// A failed exchange is http_failure_to_client_error. Failures are therefore
// ClientError or, from a readable refusal, spec::VelkError.

#include <string_view>

#include "base/runtime/task.hpp"
#include "client/auth/device_authorization.hpp"
#include "client/auth/oauth_exchange.hpp"
#include "client/auth/token_response.hpp"

namespace velk::client {

inline constexpr std::string_view kDeviceAuthorizationPath = "/auth/device_authorization";

// The refresh-token grant (RFC 6749 section 6) at /auth/token: grant_type,
// refresh_token, client_id. The reply's expires_in is 0 when it names none;
// its token type and scope are not kept.
runtime::Task<TokenResponse> request_refresh_grant(const OAuthClient& client, std::string_view refresh_token);

// Starts a device login (RFC 8628 section 3.1) at /auth/device_authorization
// for the tenant of that route key: client_id, then tenant.
runtime::Task<DeviceAuthorization> request_device_authorization(const OAuthClient& client, std::string_view tenant);

// One poll of a device login (RFC 8628 section 3.4) at /auth/token, in two
// halves, so that a poller treats a poll without any reply (ClientError
// Transport "http", thrown here) apart from a reply it cannot use. While the
// user has not answered, read_device_token_reply throws the platform error
// VELK_AUTH_400_DEVICE_AUTHORIZATION with details {"error":
// "authorization_pending"} (or "slow_down", "access_denied",
// "expired_token").
runtime::Task<net::HttpResponse> send_device_token_poll(const OAuthClient& client, std::string_view device_code);
TokenResponse read_device_token_reply(net::HttpResponse& reply);

}  // namespace velk::client
