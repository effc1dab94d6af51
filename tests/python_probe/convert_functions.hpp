#pragma once

#include <Python.h>

namespace velk::probe {

// Adds the functions that exercise the value conversions, the blocking step
// on the shared runtime and the local file helpers; their failures are
// raised in the platform's exception classes, which the module holds too.
void add_convert_functions(PyObject* module);

}  // namespace velk::probe
