#pragma once

#include <cstdint>

#include "base/value/json.hpp"

namespace velk::json {

// A hash of a JSON value that agrees with json_values_equal: equal values
// hash alike (objects whatever their member order, 0.0 and -0.0 alike).
// Texts and names are hashed under the per-process key of
// member_name_hash, so values an outside party chose do not collide more
// than chance would have them. Throws ValueTooDeepError past
// kMaxValueDepth levels of nesting.
std::uint64_t json_value_hash(const Json& value);

}  // namespace velk::json
