#pragma once

#include <string_view>

#include "base/json/json.hpp"

namespace velk::spec {

// An output schema must be a JSON object whose `$schema`, when it is a
// text, names a built-in draft (4, 6, 7, 2019-09, 2020-12); with `strict`
// its root must be `type: object`. Throws PromptSpecError naming the field
// path of the offending member below `field`.
void validate_output_schema(const Json& schema, std::string_view field, bool strict);

}  // namespace velk::spec
