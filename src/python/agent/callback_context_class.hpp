#pragma once

// The Python class `CallbackContext` of velk.agent: what a hook learns about
// the run that calls it, handed to every Python hook as its first argument.

#include <Python.h>

#include "agent/callback_context.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<agent::CallbackContext>();

// A new `CallbackContext` object with its own agent id, session id and
// iteration, sharing the context's conversation snapshot (not copied).
Ref callback_context_into_python(const agent::CallbackContext& context);

}  // namespace velk::python
