#pragma once

// Python callables as hooks of an agent: the hook that runs a callable at
// one point, and the registration that appends one to the agent's list of
// that point.

#include <Python.h>

#include "agent/agent.hpp"
#include "agent/agent_hook.hpp"

namespace velk::python {

// The six points, in the order of the agent's hook lists.
enum class HookPoint { BeforeAgent, AfterAgent, BeforeModel, AfterModel, BeforeTool, AfterTool };

// The work of the registration methods of `Agent` on the record the object
// holds, with its exclusive borrow taken: a hook of the callback appended at
// the end of the point's list; the hooks already there keep their places.
// The hook's call is that point's bridge over the callback (a new strong
// reference to the object exactly as given; nothing about it is checked
// here: an object that is not callable fails each call of the hook). The
// interpreter lock is held; the reference may be released later on any
// thread.
void agent_add_python_hook(agent::Agent& agent, HookPoint point, PyObject* callback);

// Visits the callbacks of the Python hooks in the six lists, each while the
// lists hold its hook's only handle (visit_solely_held), for the cycle
// collector support of the object that owns the lists.
int visit_python_hooks(const agent::AgentHooks& hooks, visitproc visit, void* arg);

}  // namespace velk::python
