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
  char buffer[24] = {};  // a double has at most 17 significant digits
  std::size_t count = 0;
  int exponent = 0;

  // No trailing zeros, except the single digit of zero.
  std::string_view digits() const { return {buffer, count}; }
};

template <typename Float>
ShortestDigits shortest_digits(Float value) {
  // Scientific form "-d.ddde+XX" gives the digits and the exponent directly.
  char text_buffer[64];
  const auto result =
      std::to_chars(text_buffer, text_buffer + sizeof(text_buffer), value, std::chars_format::scientific);
  std::string_view text(text_buffer, static_cast<std::size_t>(result.ptr - text_buffer));
  ShortestDigits out;
  if (text.front() == '-') {
    out.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  for (const char c : text.substr(0, e)) {
    if (c != '.') out.buffer[out.count++] = c;
  }
  while (out.count > 1 && out.buffer[out.count - 1] == '0') --out.count;
  const std::string_view exponent = text.substr(e + 1);
  std::from_chars(exponent.data() + (exponent.front() == '+' ? 1 : 0), exponent.data() + exponent.size(), out.exponent);
  return out;
}

enum class WholeValue { kKeepPoint, kNoPoint };

void append_plain_layout(std::string& out, const ShortestDigits& d, WholeValue whole) {
  if (d.negative) out += '-';
  const std::string_view digits = d.digits();
  const auto count = static_cast<int>(digits.size());
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += digits;
  } else if (d.exponent + 1 >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(d.exponent + 1 - count), '0');
    if (whole == WholeValue::kKeepPoint) out += ".0";
  } else {
    const auto point = static_cast<std::size_t>(d.exponent + 1);
    out += digits.substr(0, point);
    out += '.';
    out += digits.substr(point);
  }
}

enum class ExponentSign { kAlways, kMinusOnly };

void append_exponent_layout(std::string& out, const ShortestDigits& d, ExponentSign sign) {
  if (d.negative) out += '-';
  const std::string_view digits = d.digits();
  out += digits.front();
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += 'e';
  if (d.exponent < 0) {
    out += '-';
  } else if (sign == ExponentSign::kAlways) {
    out += '+';
  }
  char exponent[8];
  const auto end = std::to_chars(exponent, exponent + sizeof(exponent), std::abs(d.exponent)).ptr;
  out.append(exponent, end);
}

// The exponents E written in plain notation by the JSON layouts.
struct PlainRange {
  int lowest;
  int highest;
};
constexpr PlainRange kDoublePlain{-5, 15};
constexpr PlainRange kSinglePlain{-6, 12};

void append_plain_or_exponent(std::string& out, const ShortestDigits& d, PlainRange plain, ExponentSign sign) {
  if (d.exponent >= plain.lowest && d.exponent <= plain.highest) {
    append_plain_layout(out, d, WholeValue::kKeepPoint);
  } else {
    append_exponent_layout(out, d, sign);
  }
}

std::string plain_or_exponent(const ShortestDigits& d, PlainRange plain, ExponentSign sign) {
  std::string out;
  append_plain_or_exponent(out, d, plain, sign);
  return out;
}

std::string plain_layout(const ShortestDigits& d, WholeValue whole) {
  std::string out;
  append_plain_layout(out, d, whole);
  return out;
}

std::string non_finite_word(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "inf" : "-inf";
}

}  // namespace

void append_f64_json_text(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  append_plain_or_exponent(out, shortest_digits(value), kDoublePlain, ExponentSign::kAlways);
}

void append_f32_json_text(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  append_plain_or_exponent(out, shortest_digits(value), kSinglePlain, ExponentSign::kAlways);
}

std::string f64_json_text(double value) {
  std::string out;
  append_f64_json_text(out, value);
  return out;
}

std::string f32_json_text(float value) {
  std::string out;
  append_f32_json_text(out, value);
  return out;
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
  std::string out;
  append_exponent_layout(out, d, ExponentSign::kAlways);
  return out;
}

}  // namespace velk::json
