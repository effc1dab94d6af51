#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds the probe's own Prompt class and functions over the native entries
// the prompt layer gives other layers: the rendered request of a prompt, the
// rendering without values, model settings applied to a copy, a prompt's
// request.
void add_prompt_probe(PyObject* module);

}  // namespace velk::boundary_probe
