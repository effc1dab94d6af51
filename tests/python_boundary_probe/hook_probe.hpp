#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds `HookedAgent`, a stand-in for the agent class around a native agent
// whose model is a scripted provider: it registers Python hooks through the
// agent's registration functions, takes Python tool objects, runs the native
// loop, and reports the requests the provider was sent.
void add_hook_probe(PyObject* module);

}  // namespace velk::boundary_probe
