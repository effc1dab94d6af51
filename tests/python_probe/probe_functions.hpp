#pragma once

#include <Python.h>

#include <string_view>

#include "python/binding/ref.hpp"

namespace velk::probe {

// The Python callable that computes Lazy.HOOKED.
python::Ref& lazy_hook();

// Adds the probe's functions and sets its failure translator.
void add_probe_functions(PyObject* module);

// Adds the submodule "extras" and enters it into sys.modules.
void add_probe_submodule(PyObject* parent, std::string_view full_name);

}  // namespace velk::probe
