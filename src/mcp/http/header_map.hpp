#pragma once

// The extra headers of one MCP HTTP request: names compared without case,
// values zeroed when released.

#include <string>
#include <string_view>
#include <vector>

#include "net/http/http_request.hpp"

namespace velk::mcp {

using HeaderMap = std::vector<net::HttpHeader>;

const net::HttpHeader* find_header(const HeaderMap& headers, std::string_view name);

// Sets the header, replacing every value it held.
void put_header(HeaderMap& headers, std::string_view name, std::string_view value, bool sensitive = false);

// Whether a header may carry the value: each byte a tab or in 32 to 126 or
// 128 to 255.
bool is_valid_header_value(std::string_view value);

}  // namespace velk::mcp
