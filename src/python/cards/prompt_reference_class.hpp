#pragma once

// The Python class `PromptReference` of velk.prompt: an agent's prompt slot
// (a Prompt card reference, a sibling, an inline prompt or a path), never
// changed once made.

#include <Python.h>

#include <string_view>

#include "python/agent/agent_prompt_slot.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

struct PromptReferenceObject {
  AgentPromptSlot slot;
};

template <>
const ClassSpec& class_spec<PromptReferenceObject>();

// A new Python `PromptReference` that owns the slot.
Ref prompt_reference_into_python(AgentPromptSlot slot);

// The slot read from JSON text, the forms tried in the order card, sibling,
// inline, path; only whitespace may follow. Throws VelkError
// VELK_SPEC_400_VALIDATION "JSON input failed validation: <reason>" with
// details {"source": reason}.
AgentPromptSlot read_prompt_reference_json(std::string_view text);

void add_prompt_reference_class(PyObject* module);

}  // namespace velk::python
