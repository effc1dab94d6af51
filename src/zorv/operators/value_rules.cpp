#include "zorv/operators/value_rules.hpp"

#include <cmath>

#include "base/json/value_equality.hpp"
#include "base/text/utf8.hpp"

namespace velk::zorv {

std::string_view value_kind_name(const Json& value) noexcept {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number";
    case Json::value_t::string: return "string";
    case Json::value_t::array: return "array";
    case Json::value_t::object: return "object";
    default: return "null";
  }
}

double number_as_float(const Json& number) noexcept {
  switch (number.type()) {
    case Json::value_t::number_unsigned: return static_cast<double>(number.get_ref<const Json::number_unsigned_t&>());
    case Json::value_t::number_integer: return static_cast<double>(number.get_ref<const Json::number_integer_t&>());
    default: return number.get_ref<const Json::number_float_t&>();
  }
}

Json float_report(double value) {
  if (!std::isfinite(value)) return Json();
  return Json(value);
}

bool json_equal(const Json& left, const Json& right) { return json::json_values_equal(left, right); }

bool values_equal(const Json& left, const Json& right) {
  if (left.is_number() && right.is_number()) return number_as_float(left) == number_as_float(right);
  return json_equal(left, right);
}

bool is_truthy(const Json& value) noexcept {
  switch (value.type()) {
    case Json::value_t::boolean: return value.get_ref<const bool&>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return number_as_float(value) != 0.0;
    case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object: return !value.empty();
    default: return false;
  }
}

std::optional<std::uint64_t> measurable_length(const Json& value) noexcept {
  switch (value.type()) {
    case Json::value_t::string: return text::count_scalar_values(value.get_ref<const std::string&>());
    case Json::value_t::array:
    case Json::value_t::object: return value.size();
    default: return std::nullopt;
  }
}

}  // namespace velk::zorv
