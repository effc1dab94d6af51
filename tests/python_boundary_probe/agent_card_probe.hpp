#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds functions over the Agent card methods and the typed output step,
// each over a native agent described by JSON text, until the Agent class
// calls them itself.
void add_agent_card_probe(PyObject* module);

}  // namespace velk::boundary_probe
