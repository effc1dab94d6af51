#pragma once

#include <Python.h>

namespace velk::probe {

// Adds the functions that exercise the value conversions, the blocking step
// on the shared runtime and the local file helpers, with a translator that
// raises their typed errors as ValueError(code or kind, message, details).
void add_convert_functions(PyObject* module);

}  // namespace velk::probe
