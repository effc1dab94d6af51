#include "spec/model_data/arrow_dtype_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "base/text/unicode_space.hpp"

namespace velk::spec {
namespace {

constexpr std::array<std::string_view, 34> kPrimitiveTexts = {
    "bool",
    "int8",
    "int16",
    "int32",
    "int64",
    "uint8",
    "uint16",
    "uint32",
    "uint64",
    "float16",
    "float32",
    "float64",
    "utf8",
    "large_utf8",
    "binary",
    "large_binary",
    "date32",
    "date64",
    "time32[s]",
    "time32[ms]",
    "time64[us]",
    "time64[ns]",
    "timestamp[s]",
    "timestamp[ms]",
    "timestamp[us]",
    "timestamp[ns]",
    "timestamp[s, tz=UTC]",
    "timestamp[ms, tz=UTC]",
    "timestamp[us, tz=UTC]",
    "timestamp[ns, tz=UTC]",
    "duration[s]",
    "duration[ms]",
    "duration[us]",
    "duration[ns]",
};

constexpr std::array<std::string_view, 8> kIndexTypes = {"int8",  "int16",  "int32",  "int64",
                                                         "uint8", "uint16", "uint32", "uint64"};

// Nesting deeper than this is refused rather than followed, so that no text
// can exhaust the stack; real types stay far below it.
constexpr int kMaxNesting = 200;

// A signed 64-bit decimal integer with an optional leading sign.
std::optional<std::int64_t> parse_i64(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

bool is_struct_member_name(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (name.empty() || !letter(name.front())) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || digit(c); });
}

bool is_canonical(std::string_view text, int depth);

bool is_decimal(std::string_view arguments) {
  const auto parts = split_top_level(arguments, ',');
  if (parts.size() != 2) return false;
  const auto precision = parse_i64(text::trim_unicode_space(parts[0]));
  const auto scale = parse_i64(text::trim_unicode_space(parts[1]));
  return precision && scale && *precision >= 1 && *scale >= 0 && *scale <= *precision;
}

bool is_fixed_size_list(std::string_view arguments, int depth) {
  const auto parts = split_top_level(arguments, ',');
  if (parts.size() != 2) return false;
  const auto size = parse_i64(text::trim_unicode_space(parts[1]));
  return size && *size > 0 && is_canonical(text::trim_unicode_space(parts[0]), depth);
}

bool is_struct(std::string_view arguments, int depth) {
  const auto members = split_top_level(arguments, ',');
  if (members.empty()) return false;
  return std::all_of(members.begin(), members.end(), [&](std::string_view member) {
    const auto parts = split_top_level(text::trim_unicode_space(member), ':');
    return parts.size() == 2 && is_struct_member_name(text::trim_unicode_space(parts[0])) &&
           is_canonical(text::trim_unicode_space(parts[1]), depth);
  });
}

bool is_dictionary(std::string_view arguments, int depth) {
  const auto parts = split_top_level(arguments, ',');
  if (parts.size() != 2) return false;
  const auto index = text::trim_unicode_space(parts[0]);
  return std::find(kIndexTypes.begin(), kIndexTypes.end(), index) != kIndexTypes.end() &&
         is_canonical(text::trim_unicode_space(parts[1]), depth);
}

bool is_canonical(std::string_view text, int depth) {
  if (std::find(kPrimitiveTexts.begin(), kPrimitiveTexts.end(), text) != kPrimitiveTexts.end()) return true;
  if (depth >= kMaxNesting) return false;
  const int inner = depth + 1;
  if (auto arguments = constructor_arguments(text, "decimal128(")) return is_decimal(*arguments);
  if (auto arguments = constructor_arguments(text, "decimal256(")) return is_decimal(*arguments);
  if (auto element = constructor_arguments(text, "list<")) return is_canonical(*element, inner);
  if (auto element = constructor_arguments(text, "large_list<")) return is_canonical(*element, inner);
  if (auto arguments = constructor_arguments(text, "fixed_size_list<")) return is_fixed_size_list(*arguments, inner);
  if (auto arguments = constructor_arguments(text, "struct<")) return is_struct(*arguments, inner);
  if (auto arguments = constructor_arguments(text, "dictionary<")) return is_dictionary(*arguments, inner);
  return false;
}

}  // namespace

bool is_canonical_dtype(std::string_view text) noexcept {
  try {
    return is_canonical(text, 0);
  } catch (...) {
    // Only allocation can fail inside; a text we cannot examine is not canonical.
    return false;
  }
}

std::optional<std::string_view> constructor_arguments(std::string_view text, std::string_view prefix) noexcept {
  if (prefix.empty() || !text.starts_with(prefix)) return std::nullopt;
  const char open = prefix.back();
  const char close = open == '<' ? '>' : ')';
  const auto closing = matching_close(text, prefix.size() - 1, close);
  if (!closing || *closing != text.size() - 1) return std::nullopt;
  return text.substr(prefix.size(), *closing - prefix.size());
}

std::optional<std::size_t> matching_close(std::string_view text, std::size_t open, char close) noexcept {
  if (open >= text.size()) return std::nullopt;
  const char opening = text[open];
  std::size_t depth = 0;
  for (std::size_t index = open; index < text.size(); ++index) {
    if (text[index] == opening) {
      ++depth;
    } else if (text[index] == close) {
      if (--depth == 0) return index;
    }
  }
  return std::nullopt;
}

std::vector<std::string_view> split_top_level(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  if (text.empty()) return parts;
  int angle = 0;
  int round = 0;
  std::size_t start = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char c = text[index];
    if (c == '<') ++angle;
    if (c == '>') --angle;
    if (c == '(') ++round;
    if (c == ')') --round;
    if (c == separator && angle == 0 && round == 0) {
      parts.push_back(text.substr(start, index - start));
      start = index + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace velk::spec
