#pragma once

#include "base/value/json.hpp"

namespace velk::spec {

// Puts an output schema into the form strict structured output takes: every
// object schema in it (the root, `$defs` and `definitions` entries, and the
// schemas below `properties`, `items`, `prefixItems`, `anyOf`, `oneOf` and
// `allOf`, at any depth) gets `additionalProperties` false, and one with
// `properties` lists every property in `required`, in the order of
// `properties`. An object schema is one whose `type` is or includes
// "object", or that has `properties`. Members already there keep their
// position; nothing else changes. A value that is not a JSON object is left
// as it is.
void make_schema_strict(Json& schema);

}  // namespace velk::spec
