// The module `_velk_observe_probe`: the error classes and the observation
// probe.

#include <Python.h>

#include "observe_probe.hpp"
#include "python/binding/module.hpp"
#include "python/errors/error_registration.hpp"
#include "python/errors/native_failures.hpp"

namespace velk::boundary_probe {
namespace {

void exec_probe(PyObject* module) {
  python::register_native_failure_translator();
  python::register_error_classes(module);
  add_observe_probe(module);
}

PyModuleDef_Slot kSlots[] = {{Py_mod_exec, python::exec_slot<&exec_probe>()}, {0, nullptr}};

PyModuleDef kModuleDef = {PyModuleDef_HEAD_INIT,
                          "_velk_observe_probe",
                          "Test-only observation of a hydrated state.",
                          0,
                          nullptr,
                          kSlots,
                          nullptr,
                          nullptr,
                          nullptr};

}  // namespace
}  // namespace velk::boundary_probe

PyMODINIT_FUNC PyInit__velk_observe_probe(void) { return PyModuleDef_Init(&velk::boundary_probe::kModuleDef); }
