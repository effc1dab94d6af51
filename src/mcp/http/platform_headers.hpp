#pragma once

// The platform's step before each MCP HTTP request: the access token, a
// request id and the trace context as headers, and one resend with a
// replaced token when the server refuses the token with HTTP 401.

#include <optional>
#include <string>
#include <utility>

#include "base/runtime/task.hpp"
#include "client/velk_client.hpp"
#include "mcp/http/header_map.hpp"
#include "mcp/http/transport_failure.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::mcp {

// "Bearer " and the client's token (a replaced one when `fresh`), or the
// platform failure of the token source.
runtime::Task<net::SensitiveText> platform_token_header(const client::VelkClient& platform, bool fresh);

// Puts the access token header, then a new request id unless the map holds
// one, then the current trace headers unless it holds a "traceparent".
// Throws the platform failure of a value the header rule refuses.
void put_platform_headers(HeaderMap& headers, std::string_view token_header);

// Runs `perform` (a coroutine of the header map that throws
// TransportFailure) with the platform headers: first on a copy of the map;
// after a failure whose status is 401, once more on the map itself with a
// replaced token, the request id and trace headers unchanged.
template <class Perform>
auto send_with_platform_headers(const client::VelkClient& platform, HeaderMap headers, Perform perform)
    -> decltype(perform(std::declval<const HeaderMap&>())) {
  {
    const bool fresh = false;
    const net::SensitiveText token = co_await platform_token_header(platform, fresh);
    put_platform_headers(headers, token.view());
  }
  std::optional<TransportFailure> refused;
  try {
    const HeaderMap first = headers;
    co_return co_await perform(first);
  } catch (const TransportFailure& failure) {
    if (mcp_error_http_status(failure) != 401) throw;
    refused.emplace(failure);
  }
  refused.reset();
  const bool fresh = true;
  const net::SensitiveText token = co_await platform_token_header(platform, fresh);
  put_header(headers, "x-velk-access-token", token.view(), true);
  co_return co_await perform(headers);
}

}  // namespace velk::mcp
