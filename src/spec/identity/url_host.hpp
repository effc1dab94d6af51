#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace velk::spec {

// A URL parser fault; what() is its message, such as "empty host" or
// "invalid port number".
class UrlParseError : public std::exception {
 public:
  explicit UrlParseError(std::string_view message) : message_(message) {}

  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

namespace url_fault {
inline constexpr std::string_view kEmptyHost = "empty host";
inline constexpr std::string_view kIdna = "invalid international domain name";
inline constexpr std::string_view kInvalidPort = "invalid port number";
inline constexpr std::string_view kInvalidIpv4 = "invalid IPv4 address";
inline constexpr std::string_view kInvalidIpv6 = "invalid IPv6 address";
inline constexpr std::string_view kInvalidDomainCharacter = "invalid domain character";
inline constexpr std::string_view kRelativeWithoutBase = "relative URL without a base";
inline constexpr std::string_view kOverflow = "URLs more than 4 GB are not supported";
}  // namespace url_fault

// The host of a URL.
struct UrlHost {
  enum class Kind : std::uint8_t { Domain, Ipv4, Ipv6, Opaque };

  Kind kind = Kind::Domain;
  std::string domain;                  // Domain: ASCII, lowercase; Opaque: as written
  std::uint32_t ipv4 = 0;              // Ipv4
  std::array<std::uint16_t, 8> ipv6{};  // Ipv6

  // Domain and opaque hosts as held, IPv4 dotted decimal, IPv6 compressed
  // lowercase hex in brackets.
  std::string serialize() const;
  // "localhost", 127.x.y.z or ::1.
  bool is_loopback() const noexcept;
};

// Reads the host of a URL whose scheme is special (http, https, ws, wss,
// ftp, file): percent-decoded, mapped to ASCII by IDNA, then checked for
// forbidden characters and read as IPv4 when it ends in a number. Throws
// UrlParseError.
UrlHost parse_special_host(std::string_view text);

// Reads the host of a URL with any other scheme: an IPv6 address in
// brackets or an opaque host without forbidden characters.
UrlHost parse_opaque_host(std::string_view text);

}  // namespace velk::spec
