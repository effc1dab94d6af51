#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "spec/identity/url_host.hpp"

namespace velk::spec {

// An absolute URL read the way the WHATWG URL standard reads it without a
// base, keeping what the URL rules look at. The user name, password, path,
// query and fragment are held as written (not percent-encoded); the path of
// a special URL has its dot segments resolved and is "/" when empty.
struct ParsedUrl {
  std::string scheme;  // lowercase
  std::string username;
  std::string password;
  std::optional<UrlHost> host;
  std::optional<std::uint16_t> port;  // absent when not written or the scheme's default
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// The default port of a special scheme, if it has one.
std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept;

// Throws UrlParseError.
ParsedUrl parse_url(std::string_view text);

}  // namespace velk::spec
