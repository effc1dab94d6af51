#pragma once

// The bodies of the methods of `Agent`, one file per group: the run, the
// in-place changes, and the agent as a tool.

#include <Python.h>

#include <optional>
#include <string>

#include "agent/run_config.hpp"
#include "python/agent/agent_object.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// run(input, *, session_id=None, output_type=None, execution_route=None)
// (agent_run_method.cpp).
Ref agent_run(const AgentObject& object, PyObject* input, std::optional<std::string> session_id, PyObject* output_type,
              PyObject* execution_route);

// The in-place changes (agent_in_place.cpp), each under the exclusive
// borrow; a refused argument leaves the agent unchanged.
void agent_add_tool_method(AgentObject& object, PyObject* tool);
void agent_set_tools_method(AgentObject& object, PyObject* tools);
void agent_with_prompt(AgentObject& object, PyObject* prompt);
void agent_with_session(AgentObject& object, PyObject* session);
void agent_with_run_config(AgentObject& object, const agent::RunConfig& run_config);

// as_tool(*, description=None) (agent_as_tool.cpp).
Ref agent_as_tool(const AgentObject& object, std::optional<std::string> description);

}  // namespace velk::python
