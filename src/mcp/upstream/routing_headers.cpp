#include "mcp/upstream/routing_headers.hpp"

#include <algorithm>

#include "base/text/base64.hpp"

namespace velk::mcp {
namespace {

bool travels_as_is(std::string_view value) {
  const bool printable =
      std::all_of(value.begin(), value.end(), [](char byte) { return byte >= 0x20 && byte <= 0x7e; });
  const bool trimmed = value.empty() || (value.front() != ' ' && value.back() != ' ');
  const bool looks_encoded = value.starts_with("=?base64?") && value.ends_with("?=");
  return printable && trimmed && !looks_encoded;
}

std::optional<std::string_view> named_parameter(std::string_view method) {
  if (method == "tools/call" || method == "prompts/get") return "name";
  if (method == "resources/read") return "uri";
  return std::nullopt;
}

}  // namespace

std::string encode_header_value(std::string_view value) {
  if (travels_as_is(value)) return std::string(value);
  return "=?base64?" + text::base64_encode(value, text::Base64Alphabet::kStandard, text::Base64Padding::kPadded) + "?=";
}

HeaderMap routing_headers(std::string_view version, std::string_view method, const std::optional<Json>& params) {
  HeaderMap headers;
  put_header(headers, "mcp-protocol-version", version);
  put_header(headers, "mcp-method", method);
  const auto parameter = named_parameter(method);
  if (parameter && params && params->is_object()) {
    const auto value = params->find(*parameter);
    if (value != params->end() && value->is_string()) {
      put_header(headers, "mcp-name", encode_header_value(value->get_ref<const std::string&>()));
    }
  }
  return headers;
}

}  // namespace velk::mcp
