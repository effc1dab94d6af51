#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "spec/identity/ip_address.hpp"
#include "spec/identity/url_parse_error.hpp"

namespace velk::spec {

// The host of a URL.
struct UrlHost {
  enum class Kind : std::uint8_t { Domain, Ipv4, Ipv6, Opaque };

  Kind kind = Kind::Domain;
  std::string domain;      // Domain: ASCII, lowercase; Opaque: as written
  std::uint32_t ipv4 = 0;  // Ipv4
  Ipv6Pieces ipv6{};       // Ipv6

  // Domain and opaque hosts as held, IPv4 dotted decimal, IPv6 compressed
  // lowercase hex in brackets.
  std::string serialize() const;
  // "localhost", 127.x.y.z or ::1.
  bool is_loopback() const noexcept;
};

// Reads the host of a URL whose scheme is special (http, https, ws, wss,
// ftp, file): percent-decoded; an ASCII name lowercased, any other mapped
// to ASCII by UTS #46 as URLs use it; then checked for forbidden characters
// and read as IPv4 when it ends in a number. Throws UrlParseError.
UrlHost parse_special_host(std::string_view text);

// Reads the host of a URL with any other scheme: an IPv6 address in
// brackets or an opaque host without forbidden characters.
UrlHost parse_opaque_host(std::string_view text);

}  // namespace velk::spec
