#pragma once

// The native value of the Python class `Agent` of velk.agent: a handle on
// the native agent record, which is never changed once built (an in-place
// method builds a changed copy and swaps it in), so a run holds the record
// it started with.

#include <Python.h>

#include <functional>
#include <memory>

#include "agent/agent.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

struct AgentObject {
  std::shared_ptr<const agent::Agent> agent;
  // The output class of the `Prompt` the agent was given (none for a prompt
  // given in any other form), replaced together with the prompt.
  Ref prompt_output_class;
};

template <>
const ClassSpec& class_spec<AgentObject>();

// A new `Agent` object holding the record, without a prompt output class.
Ref agent_into_python(agent::Agent agent);

// Builds a copy of the record, lets `change` replace one part of it, then
// puts the copy in place of the record (the caller holds the exclusive
// borrow). A failing `change` leaves the agent as it was.
void change_agent_record(AgentObject& object, const std::function<void(agent::Agent&)>& change);

// A Python object held by the native record (its output type), and back.
std::shared_ptr<const void> python_object_handle(Ref object);
Ref python_object_of(const std::shared_ptr<const void>& handle);

}  // namespace velk::python
