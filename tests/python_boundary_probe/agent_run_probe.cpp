#include "agent_run_probe.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "agent/conversation/agent_run.hpp"
#include "base/json/json_reader.hpp"
#include "python/binding/binding.hpp"
#include "python/submodules/agent_values.hpp"

namespace velk::boundary_probe {
namespace {

using python::Ref;

Ref agent_run_probe_from_json(std::string data, Ref parsed) {
  agent::AgentRun run = agent::agent_run_from_json_value(json::parse_json_text(data));
  return python::agent_run_into_python(std::move(run), parsed.get() == Py_None ? Ref() : std::move(parsed));
}

Ref agent_run_probe_answered(std::string data, std::string response) {
  agent::AgentRun run = agent::agent_run_from_json_value(json::parse_json_text(data));
  run.provider_response =
      std::make_shared<const drune::ProviderResponse>(drune::read_provider_response(json::parse_json_text(response)));
  return python::agent_run_into_python(std::move(run));
}

// A conversation whose one turn is a tool result nesting `levels` arrays.
agent::Conversation agent_run_probe_nested_conversation(std::int64_t levels) {
  Json content = Json::array();
  for (std::int64_t i = 1; i < levels; ++i) content = Json::array({std::move(content)});
  agent::Conversation conversation;
  conversation.turns.push_back(agent::ToolResultTurn{"c", true, std::move(content)});
  return conversation;
}

Ref agent_run_probe_nested_tool_result(std::int64_t levels) {
  agent::AgentRun run;
  run.conversation = agent_run_probe_nested_conversation(levels);
  return python::agent_run_into_python(std::move(run));
}

Ref agent_run_probe_conversation_from_json(std::string data) {
  return python::new_instance(agent::conversation_from_json_value(json::parse_json_text(data)));
}

Ref agent_run_probe_nested_conversation_object(std::int64_t levels) {
  return python::new_instance(agent_run_probe_nested_conversation(levels));
}

Ref agent_run_probe_turn_role(std::string turn) {
  return python::role_object(
      agent::conversation_turn_role(agent::conversation_turn_from_json_value(json::parse_json_text(turn))));
}

Ref agent_run_probe_finish_reason(std::string wire_name) {
  return python::finish_reason_object(agent::finish_reason_from_wire_name(wire_name));
}

}  // namespace

void add_agent_run_probe(PyObject* module) {
  using python::function;
  static const python::MethodEntry entries[] = {
      function<"agent_run_from_json(data, parsed=None)", &agent_run_probe_from_json>("A run read from JSON."),
      function<"agent_run_answered(data, response)", &agent_run_probe_answered>("A run with a final response."),
      function<"agent_run_nested_tool_result(levels)", &agent_run_probe_nested_tool_result>("A deep run."),
      function<"conversation_from_json(data)", &agent_run_probe_conversation_from_json>("A conversation view."),
      function<"nested_conversation(levels)", &agent_run_probe_nested_conversation_object>("A deep conversation."),
      function<"turn_role(turn)", &agent_run_probe_turn_role>("The role object of a turn read from JSON."),
      function<"finish_reason(wire_name)", &agent_run_probe_finish_reason>("The object of a finish reason."),
  };
  python::add_class<python::AgentRunObject>(module);
  python::add_class<agent::FinishReason>(module);
  python::add_class<agent::Role>(module);
  python::add_class<agent::Conversation>(module);
  python::add_class<agent::ConversationTurn>(module);
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe
