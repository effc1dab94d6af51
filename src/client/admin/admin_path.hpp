#pragma once

// Names placed into the paths of authenticated administration requests stay
// exactly one path segment, whoever gave them.

#include <string>
#include <string_view>

namespace velk::client {

// The name percent-encoded as one RFC 3986 path segment: unreserved
// characters kept, every other byte "%XX" (upper-case hex), so "/", "?" and
// "#" cannot add a segment, a query or a fragment. The empty name, "." and
// ".." are refused with Validation "<field> is not a usable path segment".
std::string admin_path_segment(std::string_view name, std::string_view field);

}  // namespace velk::client
