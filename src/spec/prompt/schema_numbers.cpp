#include "spec/prompt/schema_numbers.hpp"

#include <cmath>
#include <cstdint>

namespace velk::spec {

namespace {

constexpr double kTwoToThe63 = 9223372036854775808.0;
constexpr double kTwoToThe64 = 18446744073709551616.0;

// An integer of either 64-bit kind as sign and magnitude.
struct SchemaInteger {
  bool negative = false;
  std::uint64_t magnitude = 0;
};

SchemaInteger schema_integer(const Json& number) {
  if (number.is_number_unsigned()) return {false, number.get<std::uint64_t>()};
  const auto value = number.get<std::int64_t>();
  if (value >= 0) return {false, static_cast<std::uint64_t>(value)};
  return {true, static_cast<std::uint64_t>(-(value + 1)) + 1};
}

int compare_schema_integers(SchemaInteger left, SchemaInteger right) {
  if (left.negative != right.negative) return left.negative ? -1 : 1;
  if (left.magnitude == right.magnitude) return 0;
  const bool left_smaller_magnitude = left.magnitude < right.magnitude;
  return left_smaller_magnitude != left.negative ? -1 : 1;
}

int sign_of(double value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// A float against an integer: the float's whole part is compared as an
// integer (it is exact below 2^64), then its fraction decides a tie.
int compare_float_with_integer(double left, SchemaInteger right) {
  if (left >= kTwoToThe64) return 1;
  if (left <= -kTwoToThe64) return -1;
  const double whole = std::trunc(left);
  const SchemaInteger whole_integer{whole < 0, static_cast<std::uint64_t>(std::fabs(whole))};
  const int by_whole = compare_schema_integers(whole_integer, right);
  return by_whole != 0 ? by_whole : sign_of(left - whole);
}

}  // namespace

bool is_whole_number(const Json& number) {
  if (!number.is_number_float()) return true;
  const double value = number.get<double>();
  return std::isfinite(value) && std::trunc(value) == value;
}

int compare_json_numbers(const Json& left, const Json& right) {
  const bool left_float = left.is_number_float();
  const bool right_float = right.is_number_float();
  if (left_float && right_float) {
    const double a = left.get<double>();
    const double b = right.get<double>();
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  if (left_float) return compare_float_with_integer(left.get<double>(), schema_integer(right));
  if (right_float) return -compare_float_with_integer(right.get<double>(), schema_integer(left));
  return compare_schema_integers(schema_integer(left), schema_integer(right));
}

Json with_whole_floats_as_integers(const Json& value) {
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (!is_whole_number(value) || number < -kTwoToThe63 || number >= kTwoToThe64) return value;
    if (number < 0) return Json(static_cast<std::int64_t>(number));
    return Json(static_cast<std::uint64_t>(number));
  }
  if (value.is_array()) {
    Json result = Json::array();
    for (const Json& element : value) result.push_back(with_whole_floats_as_integers(element));
    return result;
  }
  if (value.is_object()) {
    Json result = Json::object();
    for (const auto& [name, member] : value.items()) result[name] = with_whole_floats_as_integers(member);
    return result;
  }
  return value;
}

}  // namespace velk::spec
