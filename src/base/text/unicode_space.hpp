#pragma once

#include <string_view>

namespace velk::text {

// Removes Unicode white space (the characters with the White_Space property:
// tab to carriage return, space, U+0085, no-break space, U+1680, U+2000 to
// U+200A, the line and paragraph separators, U+202F, U+205F, U+3000) from both
// ends of UTF-8 text.
std::string_view trim_unicode_space(std::string_view text) noexcept;

}  // namespace velk::text
