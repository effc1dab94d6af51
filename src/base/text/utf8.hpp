#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velk::text {

// One character decoded from UTF-8 text.
struct DecodedChar {
  char32_t code_point;
  std::size_t length;  // bytes taken from the text
};

// Decodes the character that starts at `offset`. Nothing when the bytes there
// are not a well-formed UTF-8 sequence (overlong forms, surrogates and code
// points above U+10FFFF included) or `offset` is at the end.
std::optional<DecodedChar> decode_utf8_at(std::string_view text, std::size_t offset) noexcept;

bool is_valid_utf8(std::string_view text) noexcept;

// The number of characters (Unicode scalar values) of valid UTF-8 text.
std::size_t count_scalar_values(std::string_view text) noexcept;

// Appends the UTF-8 encoding of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace velk::text
