// A test-only extension module that exercises the binding layer.
#include <Python.h>

#include "probe_classes.hpp"
#include "probe_functions.hpp"

namespace {

void exec_probe(PyObject* module) {
  velk::probe::add_probe_functions(module);
  velk::python::add_class<velk::probe::Counter>(module);
  velk::python::add_class<velk::probe::Holder>(module);
  velk::python::add_class<velk::probe::Token>(module);
  velk::probe::add_probe_submodule(module, "_velk_binding_probe.extras");
}

PyModuleDef_Slot kSlots[] = {{Py_mod_exec, velk::python::exec_slot<&exec_probe>()}, {0, nullptr}};

PyModuleDef kModuleDef = {PyModuleDef_HEAD_INIT,
                          "_velk_binding_probe",
                          "Exercises the binding layer in tests.",
                          0,
                          nullptr,
                          kSlots,
                          nullptr,
                          nullptr,
                          nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__velk_binding_probe(void) { return PyModuleDef_Init(&kModuleDef); }
