#include "base/record/float_text.hpp"

#include <charconv>
#include <cstdlib>

namespace velk::record {
namespace {

struct PlainRange {
  int lowest;
  int highest;
};

// Lays out the shortest scientific digits ("d.ddde±x") produced by
// std::to_chars in the writer's layout.
std::string lay_out(std::string_view scientific, PlainRange range) {
  std::string sign;
  if (!scientific.empty() && scientific.front() == '-') {
    sign = "-";
    scientific.remove_prefix(1);
  }
  const auto e_at = scientific.find('e');
  std::string digits;
  for (const char c : scientific.substr(0, e_at)) {
    if (c != '.') digits.push_back(c);
  }
  const int exponent = std::atoi(std::string(scientific.substr(e_at + 1)).c_str());

  std::string text = sign;
  if (exponent >= range.lowest && exponent <= range.highest) {
    if (exponent < 0) {
      text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
      return text;
    }
    const auto point = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= point) {
      text.append(digits).append(point - digits.size(), '0').append(".0");
      return text;
    }
    text.append(digits, 0, point).append(".").append(digits, point);
    return text;
  }
  text.append(digits, 0, 1);
  if (digits.size() > 1) text.append(".").append(digits, 1);
  text += exponent < 0 ? "e-" : "e+";
  text += std::to_string(std::abs(exponent));
  return text;
}

template <typename Float>
std::string shortest(Float value, PlainRange range) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return lay_out(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), range);
}

}  // namespace

std::string shortest_text(double value) { return shortest(value, PlainRange{-5, 15}); }

std::string shortest_text(float value) { return shortest(value, PlainRange{-6, 12}); }

}  // namespace velk::record
