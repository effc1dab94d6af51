#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace velk::net {

// Reads an HTTP date in any of the three forms of HTTP/1.1: IMF-fixdate
// ("Sun, 06 Nov 1994 08:49:37 GMT"), the obsolete RFC 850 form ("Sunday,
// 06-Nov-94 08:49:37 GMT") and the asctime form ("Sun Nov  6 08:49:37 1994").
// Read by libcurl: throws HttpError (Request) when libcurl cannot be loaded.
std::optional<std::chrono::system_clock::time_point> parse_http_date(std::string_view text);

}  // namespace velk::net
