#pragma once

#include <string>

#include "base/record/shape.hpp"

namespace velk::python {

// The Python type of the values a record codec of this shape writes into
// Python (record_into_python), as the type stubs write it: "str",
// "list[int]", "dict[str, JsonValue]", "Literal['low', 'high']", "str | None".
// An object is a `JsonObject`, any JSON value a `JsonValue`; an open shape,
// or one with an open part, gives an empty text.
std::string python_type_of(const record::Shape& shape);

}  // namespace velk::python
