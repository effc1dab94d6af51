#pragma once

// Numbers as JSON Schema compares them: by their mathematical value, so 1
// and 1.0 are equal, whatever way each is held.

#include "base/value/json.hpp"

namespace velk::spec {

// Whether a number has no fractional part.
bool is_whole_number(const Json& number);

// -1, 0 or 1 as `left` is below, equal to or above `right`; both numbers.
// Exact for every pairing of integers and floats.
int compare_json_numbers(const Json& left, const Json& right);

// The value with every float that is a whole number within the 64-bit
// integer ranges held as that integer, at any depth, so that the project's
// equality and hash of values treat 1 and 1.0 alike.
Json with_whole_floats_as_integers(const Json& value);

}  // namespace velk::spec
