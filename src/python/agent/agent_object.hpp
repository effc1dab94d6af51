#pragma once

// The native value of the Python class `Agent` of velk.agent: a handle on
// the native agent record, which is never changed once built (an in-place
// method builds a changed copy and swaps it in), so a run holds the record
// it started with. The cycle collector sees the Python objects of the record
// (its hooks' and tools' callables, its session object, its output class)
// while the object is the only holder of the record and of each part, and
// its clear drops the object's own handles: a run, a route copy or a
// delegate holding the record keeps it whole.

#include <Python.h>

#include <functional>
#include <memory>

#include "agent/agent.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

struct AgentObject {
  // Empty only after the cycle collector cleared the instance.
  std::shared_ptr<const agent::Agent> agent;
  // The output class of the `Prompt` the agent was given (none for a prompt
  // given in any other form), replaced together with the prompt.
  Ref prompt_output_class;

  // The record; an instance the cycle collector cleared refuses with the
  // agent validation error "Agent was cleared by the garbage collector".
  const agent::Agent& record() const;
  // The handle on the record, refused the same way.
  const std::shared_ptr<const agent::Agent>& record_handle() const;

  int traverse(visitproc visit, void* arg) const;
  void clear();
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
