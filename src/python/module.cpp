// The velk._velk extension module.
#include <Python.h>

#include "python/binding/module.hpp"
#include "python/cli_function.hpp"

namespace {

void exec_velk(PyObject* module) { velk::python::add_function(module, velk::python::run_velk_cli_entry()); }

PyModuleDef_Slot kSlots[] = {{Py_mod_exec, velk::python::exec_slot<&exec_velk>()}, {0, nullptr}};

PyModuleDef kModuleDef = {PyModuleDef_HEAD_INIT,
                          "_velk",
                          "Native extension entry point mounted as `velk._velk`.",
                          0,
                          nullptr,
                          kSlots,
                          nullptr,
                          nullptr,
                          nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__velk(void) { return PyModuleDef_Init(&kModuleDef); }
