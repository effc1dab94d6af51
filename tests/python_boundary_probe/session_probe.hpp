#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds this module's own SessionTurn class and functions that hand a Python
// session object to the agent layer: the store made of it, its two
// operations polled on the shared runtime (so the object is called from a
// worker thread that takes the interpreter lock itself), the turn
// conversions, and whole runs of a mock agent that keeps its memory there.
void add_session_probe(PyObject* module);

}  // namespace velk::boundary_probe
