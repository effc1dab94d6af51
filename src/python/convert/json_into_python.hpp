#pragma once

#include "base/value/json.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// The Python value of a JSON value: None, bool, int (the whole unsigned
// 64-bit range too), float, str, a new list, a new dict in member order.
// Python failures are thrown as PythonError; a value nested deeper than
// json::kMaxValueDepth is refused with the VelkError "JSON conversion failed".
Ref json_value_into_python(const Json& value);

}  // namespace velk::python
