#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds the tool module's functions as the submodule `tool` of the probe, and
// functions over the native side of Python tools: the lookup of the
// process-wide registry that the card projection uses, invokers made around
// a tool object, and single calls of a tool with any JSON value.
void add_tool_probe(PyObject* module);

}  // namespace velk::boundary_probe
