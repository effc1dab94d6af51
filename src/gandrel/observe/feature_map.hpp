#pragma once

// The drift feature model: the guard over integer literals of the raw text,
// the feature map read from JSON, and the projection of one feature into
// its numeric and text values.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/value/json.hpp"

namespace velk::gandrel::observe {

// ±2^53: every integer between is exact as a 64-bit float.
inline constexpr std::int64_t kExactFloatIntegerLimit = 9007199254740992;

// One feature value; read from JSON in this order of kinds.
struct FeatureValue : std::variant<bool, std::int64_t, double, std::string> {
  using variant::variant;
};

// Ordered by name in ascending byte order.
using FeatureMap = std::map<std::string, FeatureValue>;

// Over the raw text, before it is read: when it is one JSON object, its
// first top-level integer literal (in member-name order, the last of a
// repeated name) outside -2^63 .. 2^64-1 is VELK_SDK_400_INVALID_OBSERVATION
// "integer feature exceeds exact Float64 range" {series, value: the
// literal's text}. A text that does not read as an object passes.
void check_feature_integer_literals(std::string_view text);

// The feature map of a parsed value: a non-empty object (else
// VELK_SDK_400_INVALID_OBSERVATION with {received} or no details), every
// value checked in document order (booleans, strings, integers within ±2^53,
// finite floats), then every name checked in document order against
// [a-z][a-z0-9_-]{0,63}. Value errors come before name errors.
FeatureMap read_feature_map(const Json& value);

// The (num_value, str_value) pair of a feature: Bool (null, "true"/"false"),
// Integer (the float, its digits), Float (the float, its canonical text),
// Text (null, the text). The range and finiteness checks are repeated.
std::pair<Json, Json> project_feature(const std::string& series, const FeatureValue& value);

// The canonical string of a finite float: the text of Arrow's Float64 to
// Utf8 cast (shortest round-trip digits; positional for decimal exponents
// -6 to 9, else d[.ddd]e+N or e-N; "-0" for negative zero).
std::string canonical_float_string(double value);

}  // namespace velk::gandrel::observe
