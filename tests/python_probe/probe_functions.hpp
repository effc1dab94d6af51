#pragma once

#include <Python.h>

#include <string_view>

namespace velk::probe {

// Adds the probe's functions and registers its error translator.
void add_probe_functions(PyObject* module);

// Adds the submodule "extras" and enters it into sys.modules.
void add_probe_submodule(PyObject* parent, std::string_view full_name);

}  // namespace velk::probe
