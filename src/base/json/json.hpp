#pragma once

#include <nlohmann/json.hpp>

namespace velk {

// The one JSON value type of the project. Objects keep their members in
// insertion order; numbers are held as unsigned 64-bit (non-negative
// integers), signed 64-bit (negative integers) or 64-bit float.
using Json = nlohmann::ordered_json;

}  // namespace velk
