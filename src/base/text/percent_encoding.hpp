#pragma once

#include <string>
#include <string_view>

namespace velk::text {

// Appends `segment` as one URL path segment: ASCII letters, digits, "-",
// ".", "_" and "~" as they are, every other byte (a "/", a space, each byte
// of a multi-byte character) as "%" and two upper-case hexadecimal digits.
void append_percent_encoded_segment(std::string& out, std::string_view segment);

}  // namespace velk::text
