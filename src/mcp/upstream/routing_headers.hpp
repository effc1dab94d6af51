#pragma once

// The routing headers a request of the per-request protocol carries besides
// its body: the protocol version, the method, and for the methods that name
// one thing, that name.

#include <optional>
#include <string>
#include <string_view>

#include "base/value/json.hpp"
#include "mcp/http/header_map.hpp"

namespace velk::mcp {

// A text as a header carries it: printable ASCII without white space at
// either end as it is, anything else as "=?base64?<base64 of the UTF-8>?=".
std::string encode_header_value(std::string_view value);

// "mcp-protocol-version", "mcp-method", and "mcp-name" for tools/call and
// prompts/get (the "name" parameter) and resources/read ("uri").
HeaderMap routing_headers(std::string_view version, std::string_view method, const std::optional<Json>& params);

}  // namespace velk::mcp
