#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/value/json.hpp"

namespace velk::zorv {

// The kind name of a value: "null", "bool", "number", "string", "array" or
// "object".
std::string_view value_kind_name(const Json& value) noexcept;

// A number as a 64-bit float: integers become the nearest float. The value
// must be a number.
double number_as_float(const Json& number) noexcept;

// A float as the operators report it: a float number, or null when it is
// infinite or NaN.
Json float_report(double value);

// Structural equality: the same kind, numbers of the same form (unsigned,
// negative integer, float) and value, arrays pairwise in order, objects with
// the same members in any order.
bool json_equal(const Json& left, const Json& right);

// As json_equal, except that two numbers compare as floats (1 equals 1.0).
bool values_equal(const Json& left, const Json& right);

// null is false, a bool its own value, a number true unless zero, a text,
// array or object true unless empty.
bool is_truthy(const Json& value) noexcept;

// The length of a text in code points, of an array in elements, of an object
// in members; nothing for the other kinds.
std::optional<std::uint64_t> measurable_length(const Json& value) noexcept;

}  // namespace velk::zorv
