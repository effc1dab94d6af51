#include "base/text/unicode_space.hpp"

#include <cstddef>

namespace velk::text {

namespace {

// The byte length of the white-space character that starts the text, or 0.
std::size_t leading_space(std::string_view text) noexcept {
  if (text.empty()) return 0;
  const char first = text[0];
  if (first == ' ' || (first >= '\t' && first <= '\r')) return 1;
  if (text.size() >= 2 && text[0] == '\xC2' && (text[1] == '\x85' || text[1] == '\xA0')) return 2;
  if (text.size() < 3) return 0;
  const std::string_view three = text.substr(0, 3);
  if (three == "\xE1\x9A\x80" || three == "\xE3\x80\x80" || three == "\xE2\x81\x9F") return 3;
  if (three[0] == '\xE2' && three[1] == '\x80') {
    const auto last = static_cast<unsigned char>(three[2]);
    if ((last >= 0x80 && last <= 0x8A) || last == 0xA8 || last == 0xA9 || last == 0xAF) return 3;
  }
  return 0;
}

// The byte length of the white-space character that ends the text, or 0.
std::size_t trailing_space(std::string_view text) noexcept {
  for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
    const std::string_view tail = text.substr(text.size() - length);
    // A character starts at a byte that is not a continuation byte.
    if ((static_cast<unsigned char>(tail[0]) & 0xC0) == 0x80) continue;
    return leading_space(tail) == length ? length : 0;
  }
  return 0;
}

}  // namespace

std::string_view trim_unicode_space(std::string_view text) noexcept {
  while (const std::size_t length = leading_space(text)) text.remove_prefix(length);
  while (const std::size_t length = trailing_space(text)) text.remove_suffix(length);
  return text;
}

}  // namespace velk::text
