#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velk::text {

// Lowercase hex, two digits per byte, high nibble first.
std::string to_hex_lower(std::span<const std::uint8_t> bytes);

// The value of one hex digit (0-9, a-f, A-F), or -1 for any other character.
constexpr int hex_digit_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace velk::text
