#pragma once

// The agent's `output_type` argument.

#include <Python.h>

#include "python/binding/ref.hpp"

namespace velk::python {

// None (or no argument: a null pointer) gives an empty reference; a callable
// is kept as a shared reference. Anything else throws the invalid-argument
// error for "output_type": "must be a callable class (e.g. a
// pydantic.BaseModel subclass)".
Ref output_type_from_python(PyObject* output_type);

}  // namespace velk::python
