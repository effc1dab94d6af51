#include "base/json/float_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace velk::json {

namespace {

// The shortest digits of a finite value: value = 0.d1d2...dn * 10^(exponent+1),
// i.e. d1.d2...dn times ten to the power `exponent`.
struct ShortestDigits {
  bool negative = false;
  std::string digits;  // no trailing zeros, except the single digit of zero
  int exponent = 0;
};

template <typename Float>
ShortestDigits shortest_digits(Float value) {
  // Scientific form "-d.ddde+XX" gives the digits and the exponent directly.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  ShortestDigits out;
  if (text.front() == '-') {
    out.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  for (const char c : text.substr(0, e)) {
    if (c != '.') out.digits.push_back(c);
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  const std::string_view exponent = text.substr(e + 1);
  std::from_chars(exponent.data() + (exponent.front() == '+' ? 1 : 0), exponent.data() + exponent.size(),
                  out.exponent);
  return out;
}

enum class WholeValue { kKeepPoint, kNoPoint };

std::string plain_layout(const ShortestDigits& d, WholeValue whole) {
  std::string out = d.negative ? "-" : "";
  const auto count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
  } else if (d.exponent + 1 >= count) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.exponent + 1 - count), '0');
    if (whole == WholeValue::kKeepPoint) out += ".0";
  } else {
    const auto point = static_cast<std::size_t>(d.exponent + 1);
    out += d.digits.substr(0, point);
    out += '.';
    out += d.digits.substr(point);
  }
  return out;
}

enum class ExponentSign { kAlways, kMinusOnly };

std::string exponent_layout(const ShortestDigits& d, ExponentSign sign) {
  std::string out = d.negative ? "-" : "";
  out += d.digits.front();
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += 'e';
  if (d.exponent < 0) {
    out += '-';
  } else if (sign == ExponentSign::kAlways) {
    out += '+';
  }
  out += std::to_string(std::abs(d.exponent));
  return out;
}

// The exponents E written in plain notation by the JSON layouts.
struct PlainRange {
  int lowest;
  int highest;
};
constexpr PlainRange kDoublePlain{-5, 15};
constexpr PlainRange kSinglePlain{-6, 12};

std::string plain_or_exponent(const ShortestDigits& d, PlainRange plain, ExponentSign sign) {
  if (d.exponent >= plain.lowest && d.exponent <= plain.highest) {
    return plain_layout(d, WholeValue::kKeepPoint);
  }
  return exponent_layout(d, sign);
}

std::string non_finite_word(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "inf" : "-inf";
}

}  // namespace

std::string f64_json_text(double value) {
  if (!std::isfinite(value)) return "null";
  return plain_or_exponent(shortest_digits(value), kDoublePlain, ExponentSign::kAlways);
}

std::string f32_json_text(float value) {
  if (!std::isfinite(value)) return "null";
  return plain_or_exponent(shortest_digits(value), kSinglePlain, ExponentSign::kAlways);
}

std::string f64_found_text(double value) {
  if (!std::isfinite(value)) return non_finite_word(value);
  return plain_or_exponent(shortest_digits(value), kDoublePlain, ExponentSign::kMinusOnly);
}

std::string f64_yaml_text(double value) {
  if (std::isnan(value)) return ".nan";
  if (std::isinf(value)) return value > 0 ? ".inf" : "-.inf";
  return plain_or_exponent(shortest_digits(value), kDoublePlain, ExponentSign::kMinusOnly);
}

std::string f32_yaml_text(float value) {
  if (std::isnan(value)) return ".nan";
  if (std::isinf(value)) return value > 0 ? ".inf" : "-.inf";
  return plain_or_exponent(shortest_digits(value), kSinglePlain, ExponentSign::kMinusOnly);
}

std::string f64_plain_text(double value) {
  if (!std::isfinite(value)) return non_finite_word(value);
  return plain_layout(shortest_digits(value), WholeValue::kKeepPoint);
}

std::string f64_message_text(double value) {
  if (!std::isfinite(value)) return non_finite_word(value);
  return plain_layout(shortest_digits(value), WholeValue::kNoPoint);
}

std::string f64_ecmascript_text(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return "0";
  const ShortestDigits d = shortest_digits(value);
  // n is the position of the decimal point relative to the first digit.
  const int n = d.exponent + 1;
  if (n > -6 && n <= 21) return plain_layout(d, WholeValue::kNoPoint);
  return exponent_layout(d, ExponentSign::kAlways);
}

}  // namespace velk::json
