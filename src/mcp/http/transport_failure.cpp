#include "mcp/http/transport_failure.hpp"

#include <cstdint>
#include <string_view>

#include "base/value/json.hpp"

namespace velk::mcp {
namespace {

// Unicode white space in UTF-8: the ASCII separators, U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
std::size_t white_space_length(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte == ' ' || (byte >= 0x09 && byte <= 0x0d)) return 1;
  const auto rest = text.substr(at);
  if (rest.starts_with("\xc2\x85") || rest.starts_with("\xc2\xa0")) return 2;
  if (rest.starts_with("\xe1\x9a\x80") || rest.starts_with("\xe3\x80\x80")) return 3;
  if (rest.size() >= 3 && byte == 0xe2) {
    const auto second = static_cast<unsigned char>(rest[1]);
    const auto third = static_cast<unsigned char>(rest[2]);
    if (second == 0x80 && ((third >= 0x80 && third <= 0x8a) || third == 0xa8 || third == 0xa9 || third == 0xaf)) {
      return 3;
    }
    if (second == 0x81 && third == 0x9f) return 3;
  }
  return 0;
}

std::string_view first_word(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = white_space_length(text, at);
    if (space == 0) break;
    at += space;
  }
  const std::size_t start = at;
  while (at < text.size() && white_space_length(text, at) == 0) ++at;
  return text.substr(start, at - start);
}

std::optional<std::uint16_t> read_u16(std::string_view word) {
  if (word.starts_with('+')) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char digit : word) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(digit - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::optional<int> status_in_range(int status) {
  if (status >= 100 && status <= 999) return status;
  return std::nullopt;
}

}  // namespace

TransportFailure::TransportFailure(TransportFailureKind kind, std::string text, std::optional<int> status)
    : spec::CatalogueFailure(std::move(text)), kind_(kind), status_(status) {}

TransportFailure TransportFailure::platform(const spec::VelkError& cause) {
  TransportFailure failure(TransportFailureKind::Platform, cause.text());
  failure.cause_ = cause;
  return failure;
}

spec::VelkError TransportFailure::to_velk_error() const {
  if (cause_) return *cause_;
  return spec::VelkError(spec::VelkErrorKind::Internal, what(), Json::object());
}

std::optional<int> mcp_error_http_status(const TransportFailure& failure) {
  switch (failure.kind()) {
    case TransportFailureKind::HttpClient:
      return failure.carried_status() ? status_in_range(*failure.carried_status()) : std::nullopt;
    case TransportFailureKind::UnexpectedResponse: {
      const std::string_view text = failure.what();
      if (!text.starts_with("HTTP ")) return std::nullopt;
      const auto number = read_u16(first_word(text.substr(5)));
      return number ? status_in_range(*number) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

}  // namespace velk::mcp
