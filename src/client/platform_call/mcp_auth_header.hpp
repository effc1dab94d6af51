#pragma once

// The access-token header value for the platform's MCP client, which sends
// its requests itself and puts this value under "x-velk-access-token".

#include <string>

#include "base/runtime/task.hpp"
#include "client/auth/token_state.hpp"

namespace velk::client {

// "Bearer " and the current token, or a freshly minted one when `fresh`.
// Throws the token's failure as a VelkError, or Internal "velk header value
// is not valid for transport: failed to parse header value" with empty
// details when the text holds a control character other than tab.
runtime::Task<std::string> mcp_auth_header_value(TokenState& state, bool fresh);

}  // namespace velk::client
