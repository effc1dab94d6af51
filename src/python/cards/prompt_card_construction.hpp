#pragma once

// The constructor of `PromptCard` and the copy of a Python `Prompt` its
// live prompt is.

#include <Python.h>

#include "python/binding/ref.hpp"
#include "python/cards/prompt_card_class.hpp"

namespace velk::python {

// PromptCard(prompt, space=None, name=None, version=None, uid=None,
// labels=None, annotations=None, metadata=None, model_settings=None), in
// this order: the optional arguments converted (each refusal the TypeError
// naming it; the content of `metadata` is not used), the prompt copied
// (native_prompt_from_python) and the settings applied to the copy, the
// live prompt made (from the card's prompt when settings were given, else
// copy_python_prompt), the labels and annotations checked, the workspace
// defaults of the Prompt kind applied, then the built-in identity defaults
// (space "default", name "prompt", version "0.1.0", a new UUIDv7 uid; a
// given text, even empty, is kept). Nothing of the identity is checked.
PromptCardObject make_prompt_card(PyObject* prompt, PyObject* space, PyObject* name, PyObject* version, PyObject* uid,
                                  PyObject* labels, PyObject* annotations, PyObject* metadata,
                                  PyObject* model_settings);

}  // namespace velk::python
