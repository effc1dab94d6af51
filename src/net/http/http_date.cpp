#include "net/http/http_date.hpp"

#include <curl/curl.h>

#include <string>

namespace velk::net {

std::optional<std::chrono::system_clock::time_point> parse_http_date(std::string_view text) {
  const std::string terminated(text);
  const time_t seconds = curl_getdate(terminated.c_str(), nullptr);
  if (seconds == -1) return std::nullopt;
  return std::chrono::system_clock::from_time_t(seconds);
}

}  // namespace velk::net
