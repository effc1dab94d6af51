#include "base/yaml/scalar.hpp"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <limits>
#include <optional>

#include "base/text/debug.hpp"
#include "base/yaml/yaml_error.hpp"

namespace velk::yaml {
namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr Uint128 kUint128Max = ~Uint128{0};
constexpr Uint128 kInt128MinMagnitude = Uint128{1} << 127;
constexpr Uint128 kInt64MinMagnitude = Uint128{1} << 63;

struct Integer {
  bool negative = false;
  Uint128 magnitude = 0;
};

bool starts_with_sign(std::string_view text) { return !text.empty() && (text.front() == '+' || text.front() == '-'); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// 007, -012, +00: a digit string of two or more characters with a leading
// zero, which is neither an integer nor a float.
bool is_leading_zero_digits(std::string_view text) {
  if (starts_with_sign(text)) text.remove_prefix(1);
  return text.size() > 1 && text.front() == '0' && all_digits(text.substr(1));
}

int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

std::optional<Uint128> parse_magnitude(std::string_view digits, unsigned radix) {
  if (digits.empty()) return std::nullopt;
  Uint128 value = 0;
  for (char c : digits) {
    const auto digit = static_cast<unsigned>(digit_value(c));
    if (digit >= radix) return std::nullopt;
    if (value > (kUint128Max - digit) / radix) return std::nullopt;
    value = value * radix + digit;
  }
  return value;
}

// The digits after a 0x, 0o or 0b prefix, with their radix.
std::optional<std::pair<std::string_view, unsigned>> split_radix_prefix(std::string_view text) {
  if (text.size() < 2 || text[0] != '0') return std::nullopt;
  switch (text[1]) {
    case 'x': return std::pair{text.substr(2), 16u};
    case 'o': return std::pair{text.substr(2), 8u};
    case 'b': return std::pair{text.substr(2), 2u};
    default: return std::nullopt;
  }
}

std::optional<Integer> parse_integer(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  std::string_view unsigned_part = text;
  if (!text.empty() && (text.front() == '+' || negative)) unsigned_part.remove_prefix(1);
  if (starts_with_sign(unsigned_part)) return std::nullopt;

  std::optional<Uint128> magnitude;
  if (auto prefixed = split_radix_prefix(unsigned_part)) {
    magnitude = parse_magnitude(prefixed->first, prefixed->second);
  } else if (!is_leading_zero_digits(text)) {
    magnitude = parse_magnitude(unsigned_part, 10);
  }
  if (!magnitude) return std::nullopt;
  if (negative && *magnitude > kInt128MinMagnitude) return std::nullopt;
  return Integer{negative, *magnitude};
}

std::string decimal_text(const Integer& integer) {
  std::string digits;
  Uint128 rest = integer.magnitude;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  return integer.negative ? "-" + digits : digits;
}

ScalarValue integer_value(const Integer& integer) {
  ScalarValue value;
  if (!integer.negative && integer.magnitude <= std::numeric_limits<std::uint64_t>::max()) {
    value.kind = ScalarValue::Kind::kUnsigned;
    value.unsigned_value = static_cast<std::uint64_t>(integer.magnitude);
  } else if (integer.negative && integer.magnitude <= kInt64MinMagnitude) {
    value.kind = ScalarValue::Kind::kSigned;
    // Negating in unsigned arithmetic keeps -2^63 in range.
    value.signed_value =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(integer.magnitude));
  } else {
    value.kind = ScalarValue::Kind::kWideInteger;
    value.text = decimal_text(integer);
  }
  return value;
}

// An optional sign, digits with an optional fraction (or a fraction alone),
// and an optional exponent: 1.5, -.5, 5., 1e10, 1E-3.
bool is_decimal_number(std::string_view text) {
  std::size_t i = 0;
  const auto digits_from = [&](std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && is_digit(text[end])) ++end;
    return end;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t after_integer = digits_from(i);
  bool has_digits = after_integer > i;
  i = after_integer;
  if (i < text.size() && text[i] == '.') {
    const std::size_t after_fraction = digits_from(i + 1);
    has_digits = has_digits || after_fraction > i + 1;
    i = after_fraction;
  }
  if (!has_digits) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t after_exponent = digits_from(i);
    if (after_exponent == i) return false;
    i = after_exponent;
  }
  return i == text.size();
}

double decimal_to_double(std::string_view text) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string terminated(text);
  return strtod_l(terminated.c_str(), nullptr, c_locale);
}

// A float spelling: the infinity and NaN words, or a decimal number whose
// value is finite (1e400 is none).
std::optional<double> parse_float(std::string_view text) {
  std::string_view unpositive = text;
  if (!text.empty() && text.front() == '+') {
    unpositive.remove_prefix(1);
    if (starts_with_sign(unpositive)) return std::nullopt;
  }
  if (unpositive == ".inf" || unpositive == ".Inf" || unpositive == ".INF") {
    return std::numeric_limits<double>::infinity();
  }
  if (text == "-.inf" || text == "-.Inf" || text == "-.INF") {
    return -std::numeric_limits<double>::infinity();
  }
  if (text == ".nan" || text == ".NaN" || text == ".NAN") {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (!is_decimal_number(unpositive)) return std::nullopt;
  const double value = decimal_to_double(unpositive);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

bool is_null_word(std::string_view text) { return text == "~" || text == "null" || text == "Null" || text == "NULL"; }

std::optional<bool> parse_bool_word(std::string_view text) {
  if (text == "true" || text == "True" || text == "TRUE") return true;
  if (text == "false" || text == "False" || text == "FALSE") return false;
  return std::nullopt;
}

ScalarValue null_value() {
  ScalarValue value;
  value.kind = ScalarValue::Kind::kNull;
  return value;
}

ScalarValue boolean_value(bool boolean) {
  ScalarValue value;
  value.kind = ScalarValue::Kind::kBoolean;
  value.boolean = boolean;
  return value;
}

ScalarValue float_value(double number) {
  ScalarValue value;
  value.kind = ScalarValue::Kind::kFloat;
  value.float_value = number;
  return value;
}

// A text, copied when `copy` says so.
ScalarValue text_value(std::string_view text, bool copy) {
  ScalarValue value;
  if (copy) value.text = std::string(text);
  return value;
}

// Whether a plain scalar beginning with `first` may type as other than a
// text: null words begin with ~ or n, booleans with t or f (either case),
// numbers with a digit, a sign or a point.
bool may_type_beyond_text(char first) {
  switch (first) {
    case '~':
    case 'n':
    case 'N':
    case 't':
    case 'T':
    case 'f':
    case 'F':
    case '+':
    case '-':
    case '.': return true;
    default: return is_digit(first);
  }
}

ScalarValue resolve_plain(std::string_view text, bool copy_text) {
  if (text.empty()) return null_value();
  if (!may_type_beyond_text(text.front())) return text_value(text, copy_text);
  if (is_null_word(text)) return null_value();
  if (auto boolean = parse_bool_word(text)) return boolean_value(*boolean);
  if (auto integer = parse_integer(text)) return integer_value(*integer);
  if (!is_leading_zero_digits(text)) {
    if (auto number = parse_float(text)) return float_value(*number);
  }
  return text_value(text, copy_text);
}

// Worded as the record readers word an invalid value found as a string, since
// the record layer stands on this one and its texts are out of reach here.
YamlError tag_mismatch(const Node& scalar, const char* expected) {
  return YamlError("invalid value: string " + text::debug_quoted(scalar.text) + ", expected " + expected, scalar.mark);
}

// A scalar node typed; a text copied when `copy_text` says so.
ScalarValue resolve(const Node& scalar, bool copy_text) {
  const std::string& tag = scalar.tag;
  if (tag == kBoolTag) {
    if (auto boolean = parse_bool_word(scalar.text)) return boolean_value(*boolean);
    throw tag_mismatch(scalar, "a boolean");
  }
  if (tag == kIntTag) {
    if (auto integer = parse_integer(scalar.text)) return integer_value(*integer);
    throw tag_mismatch(scalar, "an integer");
  }
  if (tag == kFloatTag) {
    if (auto number = parse_float(scalar.text)) return float_value(*number);
    throw tag_mismatch(scalar, "a float");
  }
  if (tag == kNullTag) {
    if (is_null_word(scalar.text)) return null_value();
    throw tag_mismatch(scalar, "null");
  }
  const bool typed_by_spelling = tag.empty() || scalar.has_local_tag();
  if (typed_by_spelling && scalar.style == ScalarStyle::kPlain) {
    return resolve_plain(scalar.text, copy_text);
  }
  return text_value(scalar.text, copy_text);
}

}  // namespace

ScalarValue resolve_plain_scalar(std::string_view text) { return resolve_plain(text, true); }

ScalarValue resolve_scalar(const Node& scalar) { return resolve(scalar, true); }

ScalarValue scalar_type(const Node& scalar) { return resolve(scalar, false); }

bool may_fail_or_widen(const Node& scalar) {
  const std::string& tag = scalar.tag;
  if (tag == kBoolTag || tag == kIntTag || tag == kFloatTag || tag == kNullTag) return true;
  constexpr std::size_t kShortestWideInteger = 19;
  const bool typed_by_spelling = tag.empty() || scalar.has_local_tag();
  return typed_by_spelling && scalar.style == ScalarStyle::kPlain && scalar.text.size() >= kShortestWideInteger;
}

namespace {

// yes, no, on, off, y, n in any case: booleans to YAML 1.1 readers.
bool is_yaml11_boolean_word(std::string_view text) {
  if (text.size() > 3) return false;
  std::string lower;
  for (const char c : text) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == "yes" || lower == "no" || lower == "on" || lower == "off" || lower == "y" || lower == "n";
}

// Digits and underscores with at least one digit, the first a digit.
bool is_yaml11_digit_run(std::string_view text) {
  if (text.empty() || !is_digit(text.front())) return false;
  for (const char c : text) {
    if (!is_digit(c) && c != '_') return false;
  }
  return true;
}

// YAML 1.1 numbers that the core schema does not have: underscores between
// digits (1_000, 1_000.5) and base 60 (1:30, 1:30.5); read as numbers by
// YAML 1.1 readers.
bool is_yaml11_number(std::string_view text) {
  if (starts_with_sign(text)) text.remove_prefix(1);
  const std::size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    if (!is_yaml11_digit_run(text.substr(0, colon))) return false;
    std::string_view rest = text.substr(colon);
    while (!rest.empty() && rest.front() == ':') {
      rest.remove_prefix(1);
      std::size_t n = 0;
      while (n < rest.size() && n < 2 && is_digit(rest[n])) ++n;
      if (n == 0 || (n == 2 && rest[0] > '5')) return false;
      rest.remove_prefix(n);
    }
    return rest.empty() || (rest.front() == '.' && all_digits(rest.substr(1)));
  }
  if (text.find('_') == std::string_view::npos) return false;
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return is_yaml11_digit_run(text);
  const std::string_view fraction = text.substr(point + 1);
  return is_yaml11_digit_run(text.substr(0, point)) &&
         (fraction.empty() || is_yaml11_digit_run(fraction) || fraction.front() == '_');
}

// A YAML 1.1 date (2024-01-02, also 2024-1-2), which YAML 1.1 readers read
// as a date. Timestamps with a time of day stay plain: the card document
// writes its timestamps so.
bool is_yaml11_date(std::string_view text) {
  if (text.size() < 8 || !all_digits(text.substr(0, 4)) || text[4] != '-') return false;
  std::size_t i = 5;
  const auto one_or_two_digits = [&] {
    std::size_t n = 0;
    while (i < text.size() && n < 2 && is_digit(text[i])) {
      ++i;
      ++n;
    }
    return n > 0;
  };
  if (!one_or_two_digits() || i >= text.size() || text[i] != '-') return false;
  ++i;
  return one_or_two_digits() && i == text.size();
}

}  // namespace

bool needs_quotes_to_stay_text(std::string_view text) {
  return resolve_plain_scalar(text).kind != ScalarValue::Kind::kText || is_leading_zero_digits(text) ||
         is_decimal_number(text) || is_yaml11_boolean_word(text) || is_yaml11_number(text) || is_yaml11_date(text) ||
         text == "=" || text == "<<";
}

}  // namespace velk::yaml
