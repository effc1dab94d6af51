#pragma once

// Names put into the paths of authenticated platform requests. A name given
// by a caller (a role, a resource name) must stay one path segment: it can
// neither climb out of its collection nor start a query, whoever gave it.

#include <string>
#include <string_view>

namespace velk::client {

// The text as one path segment: the unreserved characters of RFC 3986
// (A-Z, a-z, 0-9, "-", ".", "_", "~") stay, every other byte of the UTF-8
// text becomes "%" and two uppercase hex digits ("/" is "%2F", a space
// "%20", "?" "%3F"). The empty text and the dot segments "." and "..",
// which a URL resolver removes or folds into the parent, are refused with
// Validation "<what> is not a usable path segment" {field: <what>,
// reason: "path_segment"}.
std::string encode_path_segment(std::string_view text, std::string_view what);

}  // namespace velk::client
