#pragma once

#include "base/value/json.hpp"
#include "spec/model_data/data_parts.hpp"

namespace velk::spec {

// The JSON value of a column rule's value, untagged: an integer or a finite
// float as a number (NaN and the infinities as null), a text as a string, a
// boolean, a timestamp as RFC 3339 text in UTC with the fewest fraction
// digits of 0, 3, 6 or 9 and "Z", a list as an array of its elements' values.
Json col_value_to_json_value(const ColValue& value);

}  // namespace velk::spec
