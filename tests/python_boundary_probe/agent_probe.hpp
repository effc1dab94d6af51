#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds functions over the agent constructor's argument rules: the prompt
// conversion and its resolution, the label and annotation rules, the
// output type rule and the mock provider refusal.
void add_agent_probe(PyObject* module);

}  // namespace velk::boundary_probe
