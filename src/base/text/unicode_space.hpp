#pragma once

#include <string_view>

namespace velk::text {

// True for the characters with Unicode's White_Space property: tab to
// carriage return, space, U+0085, no-break space, U+1680, U+2000 to U+200A,
// the line and paragraph separators, U+202F, U+205F, U+3000.
bool is_unicode_white_space(char32_t code_point) noexcept;

// The text without White_Space characters at either end. Bytes that are not
// well-formed UTF-8 are not white space.
std::string_view trim_unicode_space(std::string_view text) noexcept;

}  // namespace velk::text
