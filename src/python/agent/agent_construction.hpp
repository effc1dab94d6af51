#pragma once

// The Agent constructor: its arguments once converted, and the construction
// of the native agent from them.

#include <Python.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "agent/run_config.hpp"
#include "drune/providers/mock_provider.hpp"
#include "net/http/sensitive_text.hpp"
#include "python/agent/agent_metadata.hpp"
#include "python/agent/agent_object.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// The constructor's arguments after conversion; objects taken as they are
// stay borrowed from the call (null when not given).
struct AgentConstructorArguments {
  PyObject* prompt = nullptr;
  std::optional<std::string> name;
  std::optional<std::string> version;
  std::optional<std::string> space;
  std::optional<std::string> id;
  std::optional<std::vector<Ref>> tools;
  std::optional<agent::RunConfig> run_config;
  // before_agent, after_agent, before_model, after_model, before_tool,
  // after_tool.
  std::array<PyObject*, 6> callbacks{};
  PyObject* session = nullptr;
  std::optional<AgentMetadataMap> labels;
  std::optional<AgentMetadataMap> annotations;
  std::optional<std::string> provider_base_url;
  std::optional<net::SensitiveText> provider_api_key;
  PyObject* output_type = nullptr;
  std::optional<drune::MockProvider> mock_provider;
  // A dict.
  PyObject* execution_route = nullptr;
};

// The steps of construction in their order (prompt, route, id, run limits,
// session, tools, card identity, labels, annotations, hooks, base-URL
// registry, mock provider, output type); the first failure is thrown and no
// agent is made. The interpreter lock is held throughout.
AgentObject build_agent_from_python(const AgentConstructorArguments& arguments);

}  // namespace velk::python

namespace velk::python {

// The constructor's entry: converts the 21 keyword arguments in their
// declaration order (the first refusal is the TypeError naming it; the
// binding converts the texts up to `id` before the call), then builds the
// agent.
AgentObject make_agent_object(PyObject* prompt, std::optional<std::string> name, std::optional<std::string> version,
                              std::optional<std::string> space, std::optional<std::string> id, PyObject* tools,
                              PyObject* run_config, PyObject* before_agent_callback, PyObject* after_agent_callback,
                              PyObject* before_model_callback, PyObject* after_model_callback,
                              PyObject* before_tool_callback, PyObject* after_tool_callback, PyObject* session,
                              PyObject* labels, PyObject* annotations, PyObject* provider_base_url,
                              PyObject* provider_api_key, PyObject* output_type, PyObject* mock_provider,
                              PyObject* execution_route);

}  // namespace velk::python
