#pragma once

#include <nlohmann/json.hpp>

#include "base/value/ordered_map.hpp"

namespace velk {

// The one JSON value type of the project. Objects keep their members in
// insertion order and find them in constant time (json::OrderedMap); numbers
// are held as unsigned 64-bit (non-negative integers), signed 64-bit
// (negative integers) or 64-bit float.
using Json = nlohmann::basic_json<json::OrderedMap>;

}  // namespace velk
