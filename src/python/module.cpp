// The velk._velk extension module.
#include <Python.h>

#include <string>
#include <vector>

#include "cli/entry.hpp"

namespace {

PyObject* run_velk_cli(PyObject* /*module*/, PyObject* /*unused*/) {
  std::vector<std::string> args;
  PyObject* argv = PySys_GetObject("argv");  // borrowed
  if (argv != nullptr && PyList_Check(argv)) {
    const Py_ssize_t n = PyList_Size(argv);
    for (Py_ssize_t i = 0; i < n; ++i) {
      PyObject* item = PyList_GetItem(argv, i);  // borrowed
      Py_ssize_t size = 0;
      const char* text = PyUnicode_AsUTF8AndSize(item, &size);
      if (text == nullptr) return nullptr;
      args.emplace_back(text, static_cast<size_t>(size));
    }
  }
  int status = 0;
  Py_BEGIN_ALLOW_THREADS status = velk::cli::run_cli(args);
  Py_END_ALLOW_THREADS return PyLong_FromLong(status);
}

PyMethodDef kRunVelkCliDef = {"run_velk_cli", run_velk_cli, METH_NOARGS,
                              "run_velk_cli()\n--\n\nRuns the velk command line on sys.argv."};

int exec_module(PyObject* module) {
  PyObject* fn = PyCFunction_NewEx(&kRunVelkCliDef, module, nullptr);
  if (fn == nullptr) return -1;
  return PyModule_AddObject(module, "run_velk_cli", fn) == 0 ? 0 : (Py_DECREF(fn), -1);
}

PyModuleDef_Slot kSlots[] = {{Py_mod_exec, reinterpret_cast<void*>(exec_module)}, {0, nullptr}};

PyModuleDef kModuleDef = {PyModuleDef_HEAD_INIT, "_velk", "Native extension entry point mounted as `velk._velk`.",
                          0, nullptr, kSlots, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__velk(void) { return PyModuleDef_Init(&kModuleDef); }
