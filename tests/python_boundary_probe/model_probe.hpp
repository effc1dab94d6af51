#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Functions over the native operations of the model interfaces that no
// class exposes: the error mapping of interface code, and the interface
// dispatch of a Model card, with the probe's own model classes that the
// dispatch recognises.
void add_model_probe(PyObject* module);

}  // namespace velk::boundary_probe
