#pragma once

#include <Python.h>

#include "base/json/json.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// The details of an error between JSON and Python: None, bool, int (signed
// 64-bit), float (non-finite as null), str, list and tuple, dict (keys as
// their str()), and any other object through `model_dump()` or else str().
Json details_to_json(PyObject* object);
// The Python value of a JSON value: dicts keep the member order.
Ref details_to_python(const Json& value);

}  // namespace velk::python
