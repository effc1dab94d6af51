#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velk::client {

// The path followed by "?" and its present pairs form-encoded (the WHATWG
// application/x-www-form-urlencoded serializer, in the order given), or the
// path alone when no pair is present.
std::string path_with_query(std::string_view path,
                            std::initializer_list<std::pair<std::string_view, std::optional<std::string_view>>> pairs);

}  // namespace velk::client
