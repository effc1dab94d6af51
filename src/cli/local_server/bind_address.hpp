#pragma once

// The loopback listener addresses of the local development server.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velk::cli {

// A loopback socket address: an IPv4 address in 127.0.0.0/8, or ::1 with an
// optional numeric zone index, and a port from 1 to 65535.
struct LoopbackAddress {
  std::string host;  // "127.0.0.1", or "::1" without brackets
  std::optional<std::uint32_t> zone;
  std::uint16_t port = 0;
  bool ipv6 = false;

  friend bool operator==(const LoopbackAddress&, const LoopbackAddress&) = default;
};

// The address as a socket address text: "127.0.0.1:8080", "[::1%1]:8080".
std::string format_socket_address(const LoopbackAddress& address);

// Reads the text of one listener; nothing when it is not a loopback socket
// address with a nonzero port (nothing may surround it).
std::optional<LoopbackAddress> parse_loopback_address(std::string_view text);

// The listener named by the environment variable `name`, or `default_text`
// when it is unset or not UTF-8. A refused value throws the ServerDev
// CliError of stage "input" with `failure_text`.
LoopbackAddress read_loopback_bind_address(const char* name, std::string_view default_text,
                                           std::string_view failure_text);

}  // namespace velk::cli
