#include "net/http/http_response.hpp"

#include <algorithm>
#include <cctype>

namespace velk::net {

std::optional<std::string_view> HttpResponse::header(std::string_view name) const {
  const auto same = [](char left, char right) {
    return std::tolower(static_cast<unsigned char>(left)) == std::tolower(static_cast<unsigned char>(right));
  };
  for (const auto& [key, value] : headers) {
    if (std::equal(key.begin(), key.end(), name.begin(), name.end(), same)) return value;
  }
  return std::nullopt;
}

}  // namespace velk::net
