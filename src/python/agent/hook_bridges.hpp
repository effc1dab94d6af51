#pragma once

// The bridges between the loop's hook points and Python callables: each is
// the call of a Python hook of its point. The callable is called with the
// CallbackContext and the point's payload as Python objects; None keeps the
// payload, another object is read back as its replacement, and a raised
// exception is the error it stands for.

#include <Python.h>

#include <string>

#include "agent/agent_hook.hpp"
#include "agent/agent_tool.hpp"
#include "agent/callback_context.hpp"
#include "agent/conversation/agent_run.hpp"
#include "base/value/json.hpp"
#include "drune/envelope/provider_request.hpp"
#include "drune/envelope/provider_response.hpp"

namespace velk::python {

// callable(context, input: str); a str (of any subclass) replaces the input.
agent::HookOutcome<std::string> before_agent_bridge(PyObject* callable, const agent::CallbackContext& context,
                                                    const std::string& input);

// callable(context, run: AgentRun holding a copy of the run); a replacement
// is read from its JSON form as a run handed back (without provider
// response or parsed object).
agent::HookOutcome<agent::AgentRun> after_agent_bridge(PyObject* callable, const agent::CallbackContext& context,
                                                       const agent::AgentRun& run);

// callable(context, request: ProviderRequest holding a copy); a
// ProviderRequest replaces it with a copy of its request, any other object
// is read from its JSON form as a request envelope of any kind.
agent::HookOutcome<drune::ProviderRequest> before_model_bridge(PyObject* callable,
                                                               const agent::CallbackContext& context,
                                                               const drune::ProviderRequest& request);

// callable(context, response: ProviderResponse holding a copy); a
// ProviderResponse replaces it with a copy of its response, any other object
// is read from its JSON form as a response of any dialect.
agent::HookOutcome<drune::ProviderResponse> after_model_bridge(PyObject* callable,
                                                               const agent::CallbackContext& context,
                                                               const drune::ProviderResponse& response);

// callable(context, tool_name: str, arguments); the JSON value of any
// returned object replaces the arguments.
agent::HookOutcome<Json> before_tool_bridge(PyObject* callable, const agent::CallbackContext& context,
                                            const agent::AgentTool& tool, const Json& arguments);

// callable(context, tool_name: str, result): the tool's output, or for a
// failed call {"error": its text, "code": its stable code}; the JSON value
// of any returned object becomes the call's output.
agent::HookOutcome<Json> after_tool_bridge(PyObject* callable, const agent::CallbackContext& context,
                                           const agent::AgentTool& tool, const agent::ToolCallOutcome& outcome);

}  // namespace velk::python
