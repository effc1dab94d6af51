#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velk::net {

struct HttpResponse {
  int status = 0;
  std::string http_version;  // "HTTP/1.1", "HTTP/2"
  // In the order received, names as the server wrote them.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The value of the first header of that name, compared without case.
  std::optional<std::string_view> header(std::string_view name) const;
};

}  // namespace velk::net
