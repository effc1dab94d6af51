#include "base/text/unicode_space.hpp"

#include <cstddef>

#include "base/text/utf8.hpp"

namespace velk::text {

namespace {

// The byte length of the white-space character that starts at `offset`, or 0.
std::size_t space_at(std::string_view text, std::size_t offset) noexcept {
  const auto decoded = decode_utf8_at(text, offset);
  return decoded && is_unicode_white_space(decoded->code_point) ? decoded->length : 0;
}

// The byte length of the white-space character that ends the text, or 0.
std::size_t trailing_space(std::string_view text) noexcept {
  for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
    const std::size_t start = text.size() - length;
    // A character starts at a byte that is not a continuation byte.
    if ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) continue;
    return space_at(text, start) == length ? length : 0;
  }
  return 0;
}

}  // namespace

bool is_unicode_white_space(char32_t c) noexcept {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view text) noexcept {
  while (const std::size_t length = space_at(text, 0)) text.remove_prefix(length);
  while (const std::size_t length = trailing_space(text)) text.remove_suffix(length);
  return text;
}

}  // namespace velk::text
