#pragma once

// A Python `Prompt` turned into its own copy of the native prompt, as the
// prompt-side card holders take it.

#include <Python.h>

#include "python/binding/ref.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::python {

// A deep copy of the native prompt of a `velk.prompt.Prompt` (subclasses
// pass), taken under a shared borrow; later changes to the Python object do
// not reach it. Any other object, or a `Prompt` whose in-place method is
// running, throws VelkError VELK_DATA_400_VALIDATION "PromptCard requires a
// velk.prompt.Prompt" without details.
spec::PromptSpec native_prompt_from_python(PyObject* object);

// A new `Prompt` (of the class itself, whatever the given object's class)
// over a deep copy of the given one's native prompt, sharing its output
// class; refuses what native_prompt_from_python refuses, with its error.
Ref copy_python_prompt(PyObject* object);

}  // namespace velk::python
