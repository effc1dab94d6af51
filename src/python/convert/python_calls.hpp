#pragma once

#include <Python.h>

#include <string_view>

#include "python/binding/ref.hpp"

namespace velk::python {

// Calls of named Python functions the boundary makes. Each returns the
// call's result as a new reference or throws the Python exception raised (a
// SystemError "attempted to fetch exception but none was set" when the
// interpreter reports a failure without one). The attribute reader is
// get_attribute of the binding layer.

// `dumps(value, **options)` on a JSON module; options may be null.
Ref json_dumps(PyObject* json_module, PyObject* value, PyObject* options);

// `<name>(argument)` on a module.
Ref call_with_argument(PyObject* module, std::string_view name, PyObject* argument);

// `<name>()` on an object.
Ref call_method(PyObject* object, std::string_view name);

}  // namespace velk::python
