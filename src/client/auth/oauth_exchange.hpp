#pragma once

// One HTTP exchange with an OAuth endpoint of the platform server.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "base/runtime/task.hpp"
#include "client/error/client_error.hpp"
#include "client/transport/platform_http.hpp"
#include "net/http/http_error.hpp"
#include "net/http/http_response.hpp"

namespace velk::client {

// What the OAuth endpoints are reached through: the server's origin text (no
// path, no trailing slash), the time-out of each request and the HTTP client,
// which never follows a redirect. Its client id is "velk-cli"; no client
// secret is sent.
struct OAuthClient {
  std::string origin;
  std::chrono::milliseconds timeout{30'000};
  std::shared_ptr<PlatformHttp> http;
};

inline constexpr std::string_view kOAuthClientId = "velk-cli";

// ClientError Transport "http" with the failure's text as detail.
ClientError http_failure_to_client_error(const net::HttpError& failure);

// POSTs the form (zeroed once sent) to the origin followed by `path`, with
// Content-Type "application/x-www-form-urlencoded" and Accept
// "application/json", and hands back the reply whatever its status. Adds no
// other header and retries nothing. Throws ClientError ConfigInvalid
// "token_request" when the request cannot be made, else
// http_failure_to_client_error of the failed exchange.
runtime::Task<net::HttpResponse> send_oauth_request(const OAuthClient& client, std::string_view path, std::string form);

}  // namespace velk::client
