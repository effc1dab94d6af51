#include "cli/local_server/bind_address.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "base/text/utf8.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {
namespace {

// One or more decimal digits, the whole text, with a value up to `max`.
template <class Number>
std::optional<Number> parse_decimal(std::string_view text, Number max) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return static_cast<Number>(value);
}

std::optional<std::uint16_t> parse_port(std::string_view text) {
  auto port = parse_decimal<std::uint16_t>(text, 65535);
  if (!port || *port == 0) return std::nullopt;
  return port;
}

std::optional<LoopbackAddress> parse_ipv6(std::string_view text) {
  const auto close = text.find(']');
  if (close == std::string_view::npos || text.substr(close + 1, 1) != ":") return std::nullopt;
  std::string_view inside = text.substr(1, close - 1);
  LoopbackAddress address{.ipv6 = true};
  if (const auto percent = inside.find('%'); percent != std::string_view::npos) {
    address.zone = parse_decimal<std::uint32_t>(inside.substr(percent + 1), 0xFFFFFFFFu);
    if (!address.zone) return std::nullopt;
    inside = inside.substr(0, percent);
  }
  in6_addr parsed{};
  if (inet_pton(AF_INET6, std::string(inside).c_str(), &parsed) != 1) return std::nullopt;
  if (std::memcmp(&parsed, &in6addr_loopback, sizeof parsed) != 0) return std::nullopt;
  const auto port = parse_port(text.substr(close + 2));
  if (!port) return std::nullopt;
  address.host = "::1";
  address.port = *port;
  return address;
}

std::optional<LoopbackAddress> parse_ipv4(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string host(text.substr(0, colon));
  in_addr parsed{};
  // inet_pton takes only the four-part decimal form.
  if (inet_pton(AF_INET, host.c_str(), &parsed) != 1) return std::nullopt;
  if ((ntohl(parsed.s_addr) >> 24) != 127) return std::nullopt;
  const auto port = parse_port(text.substr(colon + 1));
  if (!port) return std::nullopt;
  return LoopbackAddress{.host = host, .port = *port};
}

}  // namespace

std::string format_socket_address(const LoopbackAddress& address) {
  const std::string port = std::to_string(address.port);
  if (!address.ipv6) return address.host + ":" + port;
  const std::string zone = address.zone ? "%" + std::to_string(*address.zone) : "";
  return "[" + address.host + zone + "]:" + port;
}

std::optional<LoopbackAddress> parse_loopback_address(std::string_view text) {
  if (text.starts_with('[')) return parse_ipv6(text);
  return parse_ipv4(text);
}

LoopbackAddress read_loopback_bind_address(const char* name, std::string_view default_text,
                                           std::string_view failure_text) {
  std::string_view text = default_text;
  if (const char* value = std::getenv(name); value != nullptr && text::is_valid_utf8(value)) text = value;
  auto address = parse_loopback_address(text);
  if (!address) throw CliError(CliErrorKind::ServerDev, {"input", std::string(failure_text)});
  return *address;
}

}  // namespace velk::cli
