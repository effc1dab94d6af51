#pragma once

#include <string_view>

namespace velk::spec {

// True for the characters of Unicode's White_Space property.
bool is_unicode_white_space(char32_t code_point) noexcept;

// The text without White_Space characters at either end. Bytes that are
// not well-formed UTF-8 are not white space.
std::string_view trim_unicode(std::string_view text) noexcept;

}  // namespace velk::spec
