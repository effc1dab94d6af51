#pragma once

// `_ToolInvoker` of velk._velk.tool: a native tool called from Python. The
// class has no constructor and is no attribute of the module; native code
// hands instances out.

#include "agent/agent_tool.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// A new `_ToolInvoker` holding the handle until it is garbage-collected.
// Calling it with `kwargs` (None for no arguments, or a dict) runs the
// tool's call on the shared runtime with the interpreter lock released and
// gives back the result's Python value; a tool failure is raised as its
// platform error. A call on a worker thread of the runtime (from inside a
// tool the runtime is running) is refused with the panic exception.
Ref tool_invoker_into_python(agent::AgentToolHandle tool);

}  // namespace velk::python
