#pragma once

// The agent's `prompt` argument turned into its prompt slot.

#include <Python.h>

#include <string_view>

#include "base/value/json.hpp"
#include "python/agent/agent_prompt_slot.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// What an agent takes from its `prompt` argument: the slot, and the output
// class of a `Prompt` given as the prompt (empty for every other form).
struct AgentPromptArgument {
  AgentPromptSlot slot;
  Ref output_class;
};

// The conversion of the `prompt` argument; the interpreter lock is held.
// - A `Prompt` (or an instance of a subclass): a copy of its validated
//   prompt as the inline form, with its output class. Nothing else is tried.
// - Otherwise `model_dump_json()` is called. When it raises (also when the
//   object has no such method) the exception is dropped and the object's
//   JSON value (py_to_json_value) is read as the slot; a Python failure of
//   that conversion is thrown as the platform error it stands for. A result
//   that is not a str (or a str that is not UTF-8) is the invalid-argument
//   error for "prompt" whose reason is the text of the failed conversion. A
//   str is read as JSON text (read_agent_prompt_slot_json).
AgentPromptArgument agent_prompt_from_python(PyObject* prompt);

// The slot read from one JSON document (spec::read_prompt_slot_text); a failure
// throws the invalid-argument error for "json" whose reason is the reader's
// text.
AgentPromptSlot read_agent_prompt_slot_json(std::string_view text);

// The slot read from a JSON value; the same error when no form reads.
AgentPromptSlot read_agent_prompt_slot_value(const Json& value);

}  // namespace velk::python
