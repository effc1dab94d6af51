#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "spec/error/catalogue_failure.hpp"

namespace velk::spec {

// A URL parser fault; what() is its message, such as "empty host" or
// "invalid port number".
class UrlParseError : public CatalogueFailure {
 public:
  explicit UrlParseError(std::string_view message) : message_(message) {}

  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  VelkError to_velk_error() const override;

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

}  // namespace velk::spec
