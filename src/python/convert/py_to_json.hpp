#pragma once

#include <Python.h>

#include "base/value/json.hpp"

namespace velk::python {

// The JSON value of a Python object: None, bool, int (signed 64-bit range;
// other ints fail with the interpreter's OverflowError), float (NaN and the
// infinities as null), str, bytes (one number per byte), list and tuple,
// dict (as py_dict_to_json_map), and any other object through its
// `model_dump()`, or its str() when that call fails. Python failures are
// thrown as PythonError. A value nested deeper than json::kMaxValueDepth or
// holding a reference cycle is refused with the VelkError "JSON conversion
// failed" (code VELK_SPEC_500_INTERNAL) instead of exhausting the stack.
Json py_to_json_value(PyObject* object);

// The JSON object of a dict, walked in its own order: a str key is its text,
// any other key its str(); a later key with the same text replaces the
// earlier value in place. A dict that changes size while it is walked is an
// internal fault (a Panic).
Json py_dict_to_json_map(PyObject* dict);

// py_to_json_value for Python records whose dict keys must all be str, as
// the data interfaces read records: a dict key of another type is refused
// (a TypeError) instead of taking its str().
Json str_keyed_json_value(PyObject* object);

}  // namespace velk::python
