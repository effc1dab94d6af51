#include "base/text/base64.hpp"

#include <algorithm>
#include <array>

#include "base/error/failure_report.hpp"

namespace velk::text {

namespace {

using Kind = Base64Error::Kind;

constexpr std::string_view kStandardAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafeAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string_view alphabet_symbols(Base64Alphabet alphabet) {
  return alphabet == Base64Alphabet::kStandard ? kStandardAlphabet : kUrlSafeAlphabet;
}

// The value of each byte in the alphabet, or -1.
std::array<int, 256> symbol_values(Base64Alphabet alphabet) {
  std::array<int, 256> values;
  values.fill(-1);
  const std::string_view symbols = alphabet_symbols(alphabet);
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    values[static_cast<unsigned char>(symbols[i])] = static_cast<int>(i);
  }
  return values;
}

std::string describe(Kind kind, std::size_t offset, std::uint8_t byte) {
  switch (kind) {
    case Kind::kInvalidByte:
      return "Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
    case Kind::kInvalidLength: return "Invalid input length: " + std::to_string(offset);
    case Kind::kInvalidLastSymbol:
      return "Invalid last symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
    case Kind::kInvalidPadding: return "Invalid padding";
  }
  return "Invalid padding";
}

}  // namespace

Base64Error::Base64Error(Kind kind, std::size_t offset, std::uint8_t byte)
    : kind_(kind), offset_(offset), byte_(byte), message_(describe(kind, offset, byte)) {}

std::string base64_encode(std::span<const std::uint8_t> bytes, Base64Alphabet alphabet, Base64Padding padding) {
  const std::string_view symbols = alphabet_symbols(alphabet);
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    out.push_back(symbols[group >> 18]);
    out.push_back(symbols[(group >> 12) & 0x3F]);
    out.push_back(symbols[(group >> 6) & 0x3F]);
    out.push_back(symbols[group & 0x3F]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return out;
  const std::uint32_t group = std::uint32_t{bytes[i]} << 16 | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
  out.push_back(symbols[group >> 18]);
  out.push_back(symbols[(group >> 12) & 0x3F]);
  if (rest == 2) out.push_back(symbols[(group >> 6) & 0x3F]);
  if (padding == Base64Padding::kPadded) out.append(3 - rest, '=');
  return out;
}

std::string base64_encode(std::string_view bytes, Base64Alphabet alphabet, Base64Padding padding) {
  return base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), alphabet, padding);
}

std::vector<std::uint8_t> base64_decode(std::string_view text, Base64Alphabet alphabet, Base64Padding padding) {
  const std::array<int, 256> values = symbol_values(alphabet);
  const std::size_t symbols = std::min(text.find('='), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    // Before the padding only symbols; after its start only "=".
    if (i < symbols ? values[byte] < 0 : byte != '=') {
      const std::size_t offset = i < symbols ? i : symbols;
      throw Base64Error(Kind::kInvalidByte, offset, static_cast<std::uint8_t>(text[offset]));
    }
  }
  const std::size_t last_group = symbols % 4;
  if (last_group == 1) throw Base64Error(Kind::kInvalidLength, symbols, 0);
  const std::size_t pad = text.size() - symbols;
  const std::size_t expected_pad = padding == Base64Padding::kPadded ? (4 - last_group) % 4 : 0;
  if (pad != expected_pad) throw Base64Error(Kind::kInvalidPadding, symbols, 0);

  std::vector<std::uint8_t> out;
  out.reserve(symbols / 4 * 3 + 2);
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (std::size_t i = 0; i < symbols; ++i) {
    accumulator = (accumulator << 6) | static_cast<std::uint32_t>(values[static_cast<std::uint8_t>(text[i])]);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(accumulator >> bits));
      accumulator &= (1u << bits) - 1;
    }
  }
  if (accumulator != 0) {
    throw Base64Error(Kind::kInvalidLastSymbol, symbols - 1, static_cast<std::uint8_t>(text[symbols - 1]));
  }
  return out;
}

FailureReport Base64Error::report() const { return validation_report(what()); }

}  // namespace velk::text
