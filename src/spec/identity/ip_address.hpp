#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velk::spec {

// IP addresses as URL hosts hold them. Parse failures throw UrlParseError.

using Ipv6Pieces = std::array<std::uint16_t, 8>;

// The text between the brackets of an IPv6 host, "::" compression and a
// trailing dotted IPv4 part included ("invalid IPv6 address").
Ipv6Pieces parse_ipv6_address(std::string_view text);

// Lowercase hex pieces without leading zeros, the first longest run of two
// or more zero pieces written "::", in brackets.
std::string serialize_ipv6_address(const Ipv6Pieces& address);

// The labels of a domain between its dots, empty ones included.
std::vector<std::string_view> split_dots(std::string_view text);

// Whether a domain's last label (a trailing dot aside) is a number, making
// the host an IPv4 address.
bool ends_in_a_number(std::string_view domain);

// One to four dot-separated parts, each decimal, octal after "0" or hex
// after "0x"; the last part fills the remaining bytes ("invalid IPv4
// address").
std::uint32_t parse_ipv4_address(std::string_view domain);

// Dotted decimal.
std::string serialize_ipv4_address(std::uint32_t address);

}  // namespace velk::spec
