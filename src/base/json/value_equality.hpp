#pragma once

#include "base/value/json.hpp"

namespace velk::json {

// Equality of JSON values as the platform compares requests: same kind and
// - numbers of the same number kind (unsigned, negative signed, float) and
//   equal value, so 1 and 1.0 differ (a signed integer that is not negative
//   counts as unsigned);
// - texts of the same bytes;
// - arrays of equal elements in order;
// - objects with the same keys and equal values under each key, in any
//   member order.
// Throws ValueTooDeepError past kMaxValueDepth levels of nesting.
bool json_values_equal(const Json& left, const Json& right);

}  // namespace velk::json
