#pragma once

#include <Python.h>

#include "python/binding/class_spec.hpp"

namespace velk::python {

// Adds VelkError, AgentError, ToolError, SessionError and the function
// build_velk_error to the module, in this order.
void register_error_classes(PyObject* module);

// `build_velk_error(code, message, details=None)`.
const MethodEntry& build_velk_error_entry();

}  // namespace velk::python
