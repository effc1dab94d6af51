#pragma once

// The Python class `RunConfig` of velk.agent: a plain holder of the four
// limits of an agent's tool loop, which an agent copies.

#include <Python.h>

#include "agent/run_config.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<agent::RunConfig>();

// A copy of the limits a `RunConfig` object holds, taken under a shared
// borrow; any other object is refused with the TypeError naming the argument
// "run_config".
agent::RunConfig run_config_from_python(PyObject* object);

}  // namespace velk::python
