#pragma once

// The JSON value of Python records whose dict keys must all be str, as the
// data interfaces read records: `py_to_json_value`, except that a dict key
// of another type is refused (a TypeError) instead of taking its str().

#include <Python.h>

#include "base/value/json.hpp"

namespace velk::python {

// Python failures are thrown as PythonError.
Json str_keyed_json_value(PyObject* object);

}  // namespace velk::python
