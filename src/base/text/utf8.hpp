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

// The length (2 to 4) of the well-formed UTF-8 sequence that starts with the
// byte beyond ASCII at `offset`, or 0 when the bytes there are not one (an
// overlong form, a surrogate, a code point above U+10FFFF, a stray or
// missing continuation byte, or the end of the text within it).
std::size_t utf8_sequence_length(std::string_view text, std::size_t offset) noexcept;

bool is_valid_utf8(std::string_view text) noexcept;

// The number of characters (Unicode scalar values) of valid UTF-8 text.
std::size_t count_scalar_values(std::string_view text) noexcept;

// Writes the UTF-8 encoding of a Unicode scalar value (at most four bytes)
// and gives the number of bytes written.
std::size_t encode_utf8(char32_t code_point, char* out) noexcept;

// Appends the UTF-8 encoding of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace velk::text
