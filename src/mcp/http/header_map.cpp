#include "mcp/http/header_map.hpp"

#include <strings.h>
#include <algorithm>

namespace velk::mcp {
namespace {

bool same_name(std::string_view left, std::string_view right) {
  return left.size() == right.size() && ::strncasecmp(left.data(), right.data(), left.size()) == 0;
}

}  // namespace

const net::HttpHeader* find_header(const HeaderMap& headers, std::string_view name) {
  const auto found = std::find_if(headers.begin(), headers.end(),
                                  [&](const net::HttpHeader& header) { return same_name(header.name, name); });
  return found == headers.end() ? nullptr : &*found;
}

void put_header(HeaderMap& headers, std::string_view name, std::string_view value, bool sensitive) {
  std::erase_if(headers, [&](const net::HttpHeader& header) { return same_name(header.name, name); });
  headers.emplace_back(std::string(name), value, sensitive);
}

bool is_valid_header_value(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char character) {
    const auto byte = static_cast<unsigned char>(character);
    return byte == '\t' || (byte >= 32 && byte != 127);
  });
}

}  // namespace velk::mcp
