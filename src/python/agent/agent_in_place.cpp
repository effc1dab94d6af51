#include <memory>
#include <utility>
#include <vector>

#include "python/agent/agent_arguments.hpp"
#include "python/agent/agent_methods.hpp"
#include "python/agent/agent_prompt_conversion.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "python/submodules/session_bridge.hpp"
#include "python/tool/python_tool.hpp"

namespace velk::python {

void agent_add_tool_method(AgentObject& object, PyObject* tool) {
  agent::AgentToolHandle native = tool_from_python(tool);
  change_agent_record(object, [&](agent::Agent& changed) { agent::agent_add_tool(changed, std::move(native)); });
}

void agent_set_tools_method(AgentObject& object, PyObject* tools) {
  std::vector<agent::AgentToolHandle> natives = agent_tools_from_python(tool_objects_argument(tools, "tools"));
  change_agent_record(object, [&](agent::Agent& changed) {
    changed.tool_names.clear();
    changed.tools.clear();
    for (agent::AgentToolHandle& native : natives) agent::agent_add_tool(changed, std::move(native));
  });
}

void agent_with_prompt(AgentObject& object, PyObject* prompt) {
  std::optional<SharedBorrow<PromptObject>> held;
  try {
    held.emplace(prompt);
  } catch (const PythonError& failure) {
    throw agent::invalid_argument_error("prompt", failure.text());
  }
  AgentPromptArgument converted = agent_prompt_from_python(prompt);
  auto resolved = std::make_shared<const spec::PromptSpec>(resolve_prompt_slot(converted.slot));
  change_agent_record(object, [&](agent::Agent& changed) {
    changed.prompt_slot = std::move(converted.slot);
    changed.prompt = std::move(resolved);
  });
  object.prompt_output_class = std::move(converted.output_class);
}

void agent_with_session(AgentObject& object, PyObject* session) {
  agent::SessionStoreHandle store = python_session_store_new(session);
  change_agent_record(object, [&](agent::Agent& changed) { changed.session_store = std::move(store); });
}

void agent_with_run_config(AgentObject& object, const agent::RunConfig& run_config) {
  change_agent_record(object, [&](agent::Agent& changed) { changed.run_config = run_config; });
}

}  // namespace velk::python
