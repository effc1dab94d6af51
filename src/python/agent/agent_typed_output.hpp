#pragma once

// The step of a run that turns its structured output into an instance of
// the run's output class.

#include <Python.h>

#include "agent/conversation/agent_run.hpp"
#include "python/binding/ref.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// The typed output of a finished run, or an empty reference when the run
// has no structured output or `output_class` is null. A class with a
// `model_validate_json` attribute (a lookup that raises counts as none) is
// given the run's output text; any other class is called with the
// structured output's members as keyword arguments. When that (or making
// the keyword dict) raises, throws structured_decode_error of the
// exception. The interpreter lock is held.
Ref instantiate_output_type(const agent::AgentRun& run, PyObject* output_class);

// The platform error of a Python exception raised while decoding a run's
// typed output: the agent loop's StructuredOutputDecode for the agent
// "<python>", whose detail is the `__qualname__` of the exception's type,
// ": " and its str() (lone surrogates as U+FFFD; "<exception str()
// failed>" when str() raises). Reads the exception only; never fails.
spec::VelkError structured_decode_error(PyObject* exception);

}  // namespace velk::python
