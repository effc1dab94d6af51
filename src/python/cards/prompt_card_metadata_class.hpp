#pragma once

// The Python class `PromptCardMetadata` of velk.prompt: the prompt a local
// `PromptCard` will carry as its spec, fixed once made.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::python {

struct PromptCardMetadataObject {
  spec::PromptSpec prompt;
};

template <>
const ClassSpec& class_spec<PromptCardMetadataObject>();

// The prompt that stands in when the metadata is made without one: OpenAI,
// model "placeholder", one user message "placeholder".
spec::PromptSpec placeholder_prompt();

// A new `PromptCardMetadata` that owns the prompt; no settings are applied.
Ref prompt_card_metadata_into_python(spec::PromptSpec prompt);

void add_prompt_card_metadata_class(PyObject* module);

}  // namespace velk::python
