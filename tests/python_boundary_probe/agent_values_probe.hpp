#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds this module's own RunConfig and MockProvider classes and functions
// over what an agent takes from them: the copy of a RunConfig's limits, the
// copy of a MockProvider's client, and a model call through such a copy.
void add_agent_values_probe(PyObject* module);

}  // namespace velk::boundary_probe
