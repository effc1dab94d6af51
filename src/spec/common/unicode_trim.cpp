#include "spec/common/unicode_trim.hpp"

#include "base/text/utf8.hpp"

namespace velk::spec {

bool is_unicode_white_space(char32_t c) noexcept {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode(std::string_view text) noexcept {
  std::size_t begin = text.size();
  std::size_t end = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const auto decoded = text::decode_utf8_at(text, offset);
    const std::size_t length = decoded ? decoded->length : 1;
    if (!decoded || !is_unicode_white_space(decoded->code_point)) {
      if (begin == text.size()) begin = offset;
      end = offset + length;
    }
    offset += length;
  }
  if (begin >= end) return {};
  return text.substr(begin, end - begin);
}

}  // namespace velk::spec
