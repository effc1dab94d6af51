#pragma once

#include "base/json/json.hpp"

namespace velk::spec {

// Equality of two JSON values as data: objects compare member by member
// whatever their order, arrays element by element, numbers only within the
// same representation (an integer never equals a float of the same value).
bool json_same_value(const Json& left, const Json& right);

}  // namespace velk::spec
