#pragma once

#include <string_view>

#include "base/value/json.hpp"

namespace velk::spec {

// An output schema must be a JSON object written for a built-in JSON Schema
// draft (the one its `$schema` names, 2020-12 when it names none), valid
// against that draft's meta-schema; with `strict` its root must be
// `type: object`. Throws PromptSpecError naming the field path of the
// offending member below `field`.
void validate_output_schema(const Json& schema, std::string_view field, bool strict);

}  // namespace velk::spec
