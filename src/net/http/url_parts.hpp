#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velk::net {

// The scheme (lower case) and host of an absolute URL, as the HTTP client
// reads it; an IPv6 host keeps its brackets.
struct UrlParts {
  std::string scheme;
  std::string host;
};

// Nothing when the text is not an absolute URL with a host right after
// "<scheme>://" (empty, relative, no scheme, fewer or more than two slashes,
// spaces, an empty host...). Any scheme is read. Read by libcurl: throws
// HttpError (Request) when libcurl cannot be loaded.
std::optional<UrlParts> parse_absolute_url(std::string_view text);

// A host that names this machine's loopback interface: "localhost" (in any
// case), an IPv4 address in 127.0.0.0/8, or [::1].
bool is_loopback_host(std::string_view host);

}  // namespace velk::net
