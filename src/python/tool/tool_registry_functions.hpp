#pragma once

#include <Python.h>

namespace velk::python {

// Adds _register_tool, _push_tool_registry_scope and _pop_tool_registry_scope
// to the module, in this order.
void add_tool_registry_functions(PyObject* module);

}  // namespace velk::python
