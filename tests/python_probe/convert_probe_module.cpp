// A test-only extension module for the boundary's value conversions, blocking
// calls on the shared runtime and local file helpers.
#include <Python.h>

#include "convert_functions.hpp"
#include "python/binding/module.hpp"

namespace {

void exec_convert_probe(PyObject* module) { velk::probe::add_convert_functions(module); }

PyModuleDef_Slot kConvertSlots[] = {{Py_mod_exec, velk::python::exec_slot<&exec_convert_probe>()}, {0, nullptr}};

PyModuleDef kConvertModuleDef = {PyModuleDef_HEAD_INIT,
                                 "_velk_convert_probe",
                                 "Exercises the value conversions, blocking calls and file helpers in tests.",
                                 0,
                                 nullptr,
                                 kConvertSlots,
                                 nullptr,
                                 nullptr,
                                 nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__velk_convert_probe(void) { return PyModuleDef_Init(&kConvertModuleDef); }
