#include "mcp/http/platform_headers.hpp"

#include <algorithm>

#include "client/platform_call/mcp_auth_header.hpp"
#include "client/request_parts.hpp"
#include "client/transport/trace_headers.hpp"

namespace velk::mcp {
namespace {

void put_checked(HeaderMap& headers, std::string_view name, std::string_view value) {
  if (!is_valid_header_value(value)) {
    throw TransportFailure::platform(
        spec::VelkError(spec::VelkErrorKind::Internal,
                        "velk header value is not valid for transport: failed to parse header value", Json::object()));
  }
  put_header(headers, name, value);
}

}  // namespace

runtime::Task<net::SensitiveText> platform_token_header(const client::VelkClient& platform, bool fresh) {
  std::string value;
  try {
    value = co_await client::mcp_auth_header_value(platform.token_state(), fresh);
  } catch (const spec::VelkError& failure) {
    throw TransportFailure::platform(failure);
  }
  net::SensitiveText header(value);
  std::fill(value.begin(), value.end(), '\0');
  co_return header;
}

void put_platform_headers(HeaderMap& headers, std::string_view token_header) {
  put_header(headers, "x-velk-access-token", token_header, true);
  if (find_header(headers, "velk-request-id") == nullptr) {
    put_checked(headers, "velk-request-id", client::request_id_or_new(std::nullopt));
  }
  if (find_header(headers, "traceparent") == nullptr) {
    for (const auto& [name, value] : client::current_trace_headers()) put_checked(headers, name, value);
  }
}

}  // namespace velk::mcp
