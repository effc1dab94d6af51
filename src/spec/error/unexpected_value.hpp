#pragma once

#include <string>

#include "base/json/json.hpp"

namespace velk::spec {

// How a reader error names the JSON value it did not expect: "null",
// "boolean `true`", "integer `5`", "floating point `2.5`",
// "string \"text\"", "sequence" or "map".
std::string unexpected_value_phrase(const Json& value);

}  // namespace velk::spec
