#include "client/platform_call/mcp_auth_header.hpp"

#include <algorithm>

#include "client/error/client_error.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {
namespace {

bool is_header_byte(unsigned char byte) { return byte == '\t' || (byte >= 32 && byte != 127); }

}  // namespace

runtime::Task<std::string> mcp_auth_header_value(TokenState& state, bool fresh) {
  net::SensitiveText token;
  try {
    if (fresh) {
      token = co_await refresh_access_token(state);
    } else {
      token = co_await current_access_token(state);
    }
  } catch (const ClientError& failure) {
    throw failure.to_velk_error();
  }
  const net::SensitiveText value(std::string("Bearer ") + std::string(token.view()));
  const std::string_view text = value.view();
  if (!std::all_of(text.begin(), text.end(),
                   [](char byte) { return is_header_byte(static_cast<unsigned char>(byte)); })) {
    throw spec::VelkError(spec::VelkErrorKind::Internal,
                          "velk header value is not valid for transport: failed to parse header value", Json::object());
  }
  co_return std::string(text);
}

}  // namespace velk::client
