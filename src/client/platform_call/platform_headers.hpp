#pragma once

// Platform requests that their callers send themselves (streamed bodies,
// streamed replies), and requests to URLs outside the platform.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/runtime/task.hpp"
#include "client/transport/platform_http.hpp"
#include "net/http/http_request.hpp"
#include "net/http/http_response.hpp"

namespace velk::client {

// A request for `method` and `url` carrying, in this order,
// "x-velk-access-token: Bearer <token>", "velk-request-id: <request id>" and
// the trace headers of the running scope. Its time-out and body are the
// caller's, who adds further headers, sends it through the client's pool
// (PlatformHttp::send) and judges the reply, with no retry and no
// re-authentication. An invalid URL or header value fails only when the
// request is sent.
net::HttpRequest apply_platform_headers(std::string method, std::string url, std::string_view token,
                                        std::string_view request_id);

// The body of a request outside the platform: none, bytes, part of a file,
// or a body pulled from its source while it is sent.
using ExternalBody = std::variant<std::monostate, std::string, net::FileRegion, net::PulledBody>;

// Sends one request to a URL outside the platform (a pre-signed storage
// URL) through the client's pool, with exactly `headers` in their order (no
// access token, request id or trace context) and the HTTP client's own
// time-outs, once, and returns the reply whatever its status. Throws
// VelkError Internal "external transport error: <failure>" with details
// {transport: http-external} when the exchange fails (no connection, TLS,
// time-out, an invalid URL or header value, an unreadable body file, a
// reply cut short).
runtime::Task<net::HttpResponse> send_external_request(PlatformHttp& http, std::string_view method,
                                                       std::string_view url,
                                                       std::vector<std::pair<std::string, std::string>> headers,
                                                       ExternalBody body = {});

}  // namespace velk::client
