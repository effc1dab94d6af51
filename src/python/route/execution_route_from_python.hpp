#pragma once

#include <Python.h>

#include <string_view>

#include "spec/agent/execution_route.hpp"

namespace velk::python {

// Reads an execution route handed over from Python as a dict, through its
// JSON form, by the same rules as a route written in a card spec. Every
// failure is the Validation error "<argument> is invalid: <reason>" with
// {"field": <argument>, "reason": <reason>}, thrown as a spec::VelkError.
// The interpreter lock is held.
spec::ExecutionRoute execution_route_from_python(PyObject* dict, std::string_view argument);

}  // namespace velk::python
