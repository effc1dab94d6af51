#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds the record-backed classes Shipment (a native value holding a declared
// record) and Tally (a declared record bound as it is), and the functions
// misdeclared_class() and twice_class(), which create classes whose
// declarations are at fault, and _typed_signatures(), the Python types the
// classes' properties are given.
void add_shipment_classes(PyObject* module);

}  // namespace velk::boundary_probe
