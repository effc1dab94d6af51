#include "base/id/uuid.hpp"

#include <algorithm>
#include <array>

#include "base/error/failure_report.hpp"
#include "base/text/hex.hpp"
#include "base/text/utf8.hpp"

namespace velk::id {

namespace {

constexpr std::string_view kUrnPrefix = "urn:uuid:";

// Offsets of the five groups in the hyphenated form, and their lengths.
constexpr std::size_t kGroupStarts[5] = {0, 9, 14, 19, 24};
constexpr std::size_t kGroupLengths[5] = {8, 4, 4, 4, 12};

std::optional<Uuid::Bytes> parse_simple(std::string_view hex) {
  Uuid::Bytes bytes{};
  for (std::size_t i = 0; i < 16; ++i) {
    const int high = text::hex_digit_value(hex[2 * i]);
    const int low = text::hex_digit_value(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return bytes;
}

std::optional<Uuid::Bytes> parse_hyphenated(std::string_view text) {
  for (std::size_t group = 1; group < 5; ++group) {
    if (text[kGroupStarts[group] - 1] != '-') return std::nullopt;
  }
  std::array<char, 32> digits{};
  std::size_t filled = 0;
  for (std::size_t group = 0; group < 5; ++group) {
    text.copy(digits.data() + filled, kGroupLengths[group], kGroupStarts[group]);
    filled += kGroupLengths[group];
  }
  return parse_simple(std::string_view(digits.data(), digits.size()));
}

// The fast path: the text has one of the four exact shapes or is refused.
std::optional<Uuid::Bytes> parse_bytes(std::string_view text) {
  if (text.size() == 32) return parse_simple(text);
  if (text.size() == 36) return parse_hyphenated(text);
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
    return parse_hyphenated(text.substr(1, 36));
  }
  if (text.size() == 45 && text.starts_with(kUrnPrefix)) {
    return parse_hyphenated(text.substr(kUrnPrefix.size()));
  }
  return std::nullopt;
}

std::string invalid_character(std::string_view character, std::size_t position) {
  return "invalid character: expected an optional prefix of `urn:uuid:` followed by "
         "[0-9a-fA-F-], found `" +
         std::string(character) + "` at " + std::to_string(position);
}

std::string group_length_error(std::size_t group, std::size_t found) {
  return "invalid group length in group " + std::to_string(group) + ": expected " +
         std::to_string(kGroupLengths[group]) + ", found " + std::to_string(found);
}

// Names the first fault of a text the fast path refused. Character
// positions count from 1 and include the prefix or brace.
std::string describe_fault(std::string_view input) {
  if (!text::is_valid_utf8(input)) return "non-UTF8 input";

  std::string_view body = input;
  std::size_t offset = 0;
  bool simple = true;
  if (input.size() >= 2 && input.front() == '{' && input.back() == '}') {
    body = input.substr(1, input.size() - 2);
    offset = 1;
    simple = false;
  } else if (input.starts_with(kUrnPrefix)) {
    body = input.substr(kUrnPrefix.size());
    offset = kUrnPrefix.size();
    simple = false;
  }

  std::size_t hyphens = 0;
  std::size_t hyphen_positions[4] = {};
  for (std::size_t index = 0; index < body.size();) {
    const auto decoded = text::decode_utf8_at(body, index);
    const std::size_t length = decoded ? decoded->length : 1;
    const char c = body[index];
    if (length > 1 || (c != '-' && text::hex_digit_value(c) < 0)) {
      return invalid_character(body.substr(index, length), index + offset + 1);
    }
    if (c == '-') {
      if (hyphens < 4) hyphen_positions[hyphens] = index;
      ++hyphens;
    }
    index += length;
  }

  if (hyphens == 0 && simple) {
    return "invalid length: expected length 32 for simple format, found " + std::to_string(input.size());
  }
  if (hyphens != 4) {
    return "invalid group count: expected 5, found " + std::to_string(hyphens + 1);
  }
  for (std::size_t group = 0; group < 4; ++group) {
    if (hyphen_positions[group] != kGroupStarts[group + 1] - 1) {
      return group_length_error(group, hyphen_positions[group] - kGroupStarts[group]);
    }
  }
  // Only the last group can be wrong now. Its length is counted over the whole
  // input, as the platform's parser has always reported it.
  return group_length_error(4, input.size() - kGroupStarts[4]);
}

}  // namespace

Uuid Uuid::parse(std::string_view text) {
  if (const auto bytes = parse_bytes(text)) return Uuid(*bytes);
  throw UuidParseError(describe_fault(text));
}

std::optional<Uuid> Uuid::try_parse(std::string_view text) noexcept {
  if (const auto bytes = parse_bytes(text)) return Uuid(*bytes);
  return std::nullopt;
}

bool Uuid::is_nil() const noexcept {
  return std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b == 0; });
}

std::string Uuid::simple() const { return text::to_hex_lower(bytes_); }

std::string Uuid::hyphenated() const {
  const std::string hex = simple();
  std::string out;
  out.reserve(36);
  for (std::size_t group = 0; group < 5; ++group) {
    if (group > 0) out.push_back('-');
    out.append(hex, kGroupStarts[group] - group, kGroupLengths[group]);
  }
  return out;
}

std::string Uuid::urn() const {
  std::string out(kUrnPrefix);
  out += hyphenated();
  return out;
}

std::string Uuid::braced() const {
  std::string out = "{";
  out += hyphenated();
  out += '}';
  return out;
}

FailureReport UuidParseError::report() const { return validation_report("UUID parsing failed: " + message_); }

}  // namespace velk::id
