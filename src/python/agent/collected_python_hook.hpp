#pragma once

// Python hooks of an agent that the Agent class's cycle-collector support
// sees: each hook agent_add_python_hook makes, paired with the callable it
// holds.

#include <Python.h>

#include "agent/agent.hpp"
#include "python/agent/python_agent_hook.hpp"

namespace velk::python {

// agent_add_python_hook, then the appended hook is replaced by one that
// answers every operation through it and visits the callback for the cycle
// collector while it is that hook's only holder (HoldsPythonObjects). The
// interpreter lock is held.
void agent_add_collected_python_hook(agent::Agent& agent, HookPoint point, PyObject* callback);

// Visits the callbacks of the hooks above in the six lists, each while the
// lists hold its hook's only handle (visit_solely_held).
int visit_collected_python_hooks(const agent::AgentHooks& hooks, visitproc visit, void* arg);

}  // namespace velk::python
