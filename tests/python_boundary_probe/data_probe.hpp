#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Functions over the native operations of the data interfaces that no class
// exposes: dtype normalisation, detection and schemas, the artifact layout,
// file statistics and the interface dispatch of a Data card, with the
// probe's own data classes that the dispatch recognises.
void add_data_probe(PyObject* module);

}  // namespace velk::boundary_probe
