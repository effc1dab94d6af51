#pragma once

// A Python `Prompt` turned into its own copy of the native prompt, as the
// prompt-side card holders take it.

#include <Python.h>

#include "spec/prompt/prompt_spec.hpp"

namespace velk::python {

// A deep copy of the native prompt of a `velk.prompt.Prompt` (subclasses
// pass), taken under a shared borrow; later changes to the Python object do
// not reach it. Any other object, or a `Prompt` whose in-place method is
// running, throws VelkError VELK_DATA_400_VALIDATION "PromptCard requires a
// velk.prompt.Prompt" without details.
spec::PromptSpec native_prompt_from_python(PyObject* object);

}  // namespace velk::python
