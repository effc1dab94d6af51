#pragma once

// The Python values of an agent run: `AgentRun` (the run's record and the
// object the output class made of it), `FinishReason` and `Role`, whose
// objects are one per value for the whole process, and the read-only views
// `Conversation` and `ConversationTurn`, each owning its own copy.

#include <Python.h>

#include "agent/conversation/agent_run.hpp"
#include "agent/conversation/role.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

// The native value of a Python `AgentRun` object.
struct AgentRunObject {
  agent::AgentRun run;
  // The instance of the output class the run method built; none until then.
  Ref parsed;

  int traverse(visitproc visit, void* arg) const { return visit_ref(parsed, visit, arg); }
  void clear() { parsed = Ref(); }
};

template <>
const ClassSpec& class_spec<AgentRunObject>();
template <>
const ClassSpec& class_spec<agent::FinishReason>();
template <>
const ClassSpec& class_spec<agent::Role>();
template <>
const ClassSpec& class_spec<agent::Conversation>();
template <>
const ClassSpec& class_spec<agent::ConversationTurn>();

// A new `AgentRun` object owning the run (and `parsed`, when given).
Ref agent_run_into_python(agent::AgentRun run, Ref parsed = Ref());

// The one object of each value.
Ref finish_reason_object(agent::FinishReason reason);
Ref role_object(agent::Role role);

}  // namespace velk::python
