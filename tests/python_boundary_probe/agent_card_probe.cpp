#include "agent_card_probe.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "agent/card/agent_card_documents.hpp"
#include "agent/card/agent_card_projection.hpp"
#include "agent/conversation/agent_run.hpp"
#include "base/json/json_reader.hpp"
#include "base/record/record.hpp"
#include "python/agent/agent_card_methods.hpp"
#include "python/agent/agent_prompt_slot.hpp"
#include "python/agent/agent_typed_output.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/convert/json_into_python.hpp"

namespace velk::boundary_probe {
namespace {

using python::Ref;

std::optional<std::string> card_probe_text(const Json& description, const char* member) {
  if (!description.contains(member) || description[member].is_null()) return std::nullopt;
  return description[member].get<std::string>();
}

template <typename T>
std::optional<T> card_probe_number(const Json& description, const char* member) {
  if (!description.contains(member) || description[member].is_null()) return std::nullopt;
  return description[member].get<T>();
}

// An agent as the Python constructor would build it from the description's
// members: prompt (a card's `prompt` value), name, version, space, uid,
// labels, annotations, tool_names, route, the limits (max_iterations,
// tool_concurrency_cap, absent meaning the default and null meaning none,
// session_recent_limit, timeout_ms) and card_run_config.
agent::Agent card_probe_agent(std::string description_text) {
  const Json description = json::parse_json_text(description_text);
  agent::Agent agent;
  agent.id = "probe-agent";
  agent.prompt_slot =
      record::read_from_value<python::AgentPromptSlot, python::AgentPromptSlotCodec>(description.at("prompt"));
  if (std::holds_alternative<spec::PromptSpec>(agent.prompt_slot.form)) {
    agent.prompt = std::make_shared<const spec::PromptSpec>(python::resolve_prompt_slot(agent.prompt_slot));
  }
  agent.name = card_probe_text(description, "name");
  agent.version = card_probe_text(description, "version");
  agent.space = card_probe_text(description, "space");
  agent.card_uid = card_probe_text(description, "uid");
  agent.labels = description.value("labels", Json::object()).get<std::map<std::string, std::string>>();
  agent.annotations = description.value("annotations", Json::object()).get<std::map<std::string, std::string>>();
  agent.tool_names = description.value("tool_names", Json::array()).get<std::vector<std::string>>();
  if (description.contains("route"))
    agent.execution_route = record::read_from_value<spec::ExecutionRoute>(description["route"]);
  if (auto iterations = card_probe_number<std::uint32_t>(description, "max_iterations")) {
    agent.run_config.max_iterations = *iterations;
  }
  if (description.contains("tool_concurrency_cap")) {
    agent.run_config.tool_concurrency_cap = card_probe_number<std::uint64_t>(description, "tool_concurrency_cap");
  }
  agent.run_config.session_recent_limit = card_probe_number<std::uint64_t>(description, "session_recent_limit");
  if (auto timeout = card_probe_number<std::uint64_t>(description, "timeout_ms")) {
    agent.run_config.timeout = std::chrono::milliseconds(*timeout);
  }
  if (description.contains("card_run_config")) {
    agent.card_run_config = record::read_from_value<spec::AgentRunConfigSpec>(description["card_run_config"]);
  }
  return agent;
}

Json card_probe_optional(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

// What a loaded agent holds, as a dict.
Ref card_probe_description(const agent::Agent& agent) {
  Json description = Json::object();
  description["id"] = agent.id;
  description["name"] = card_probe_optional(agent.name);
  description["version"] = card_probe_optional(agent.version);
  description["space"] = card_probe_optional(agent.space);
  description["uid"] = card_probe_optional(agent.card_uid);
  description["labels"] = agent.labels;
  description["annotations"] = agent.annotations;
  description["tool_names"] = agent.tool_names;
  Json tools = Json::array();
  for (const agent::AgentToolHandle& tool : agent.tools) tools.push_back(tool->name());
  description["tools"] = std::move(tools);
  description["prompt"] = record::write_value<python::AgentPromptSlot, python::AgentPromptSlotCodec>(agent.prompt_slot);
  description["has_prompt"] = agent.prompt != nullptr;
  description["route"] = agent.execution_route ? record::write_value(*agent.execution_route) : Json();
  description["max_iterations"] = agent.run_config.max_iterations;
  description["tool_concurrency_cap"] =
      agent.run_config.tool_concurrency_cap ? Json(*agent.run_config.tool_concurrency_cap) : Json();
  description["session_recent_limit"] =
      agent.run_config.session_recent_limit ? Json(*agent.run_config.session_recent_limit) : Json();
  description["timeout_ns"] = agent.run_config.timeout ? Json(agent.run_config.timeout->count()) : Json();
  description["card_run_config"] = agent.card_run_config ? record::write_value(*agent.card_run_config) : Json();
  description["verified_by"] = record::write_value(agent.verified_by);
  return python::json_value_into_python(description);
}

std::string card_probe_dump_json(std::string agent) {
  return python::agent_card_json(card_probe_agent(std::move(agent)));
}

Ref card_probe_to_card(std::string agent) { return python::agent_card_object(card_probe_agent(std::move(agent))); }

void card_probe_validate_registrable(std::string agent) {
  agent::validate_registrable(card_probe_agent(std::move(agent)));
}

std::string card_probe_to_yaml(std::string agent) {
  return agent::write_agent_card_yaml(card_probe_agent(std::move(agent)));
}

void card_probe_save(std::string agent, python::FileSystemPath path) {
  agent::save_agent_card(card_probe_agent(std::move(agent)), path.path);
}

Ref card_probe_load_json(std::string data) { return card_probe_description(python::agent_from_card_json(data)); }

Ref card_probe_load_yaml(python::FileSystemPath path) {
  return card_probe_description(python::agent_from_card_file(path));
}

// The typed output of a run read from JSON, or None.
Ref card_probe_typed_output(std::string run, Ref output_class) {
  const agent::AgentRun native = agent::agent_run_from_json_value(json::parse_json_text(run));
  Ref parsed = python::instantiate_output_type(native, output_class.get() == Py_None ? nullptr : output_class.get());
  return parsed ? parsed : Ref::borrow(Py_None);
}

}  // namespace

void add_agent_card_probe(PyObject* module) {
  using python::function;
  static const python::MethodEntry entries[] = {
      function<"agent_card_dump_json(agent)", &card_probe_dump_json>("model_dump_json of a described agent."),
      function<"agent_card_to_card(agent)", &card_probe_to_card>("to_card of a described agent."),
      function<"agent_card_validate_registrable(agent)", &card_probe_validate_registrable>("validate_registrable."),
      function<"agent_card_to_yaml(agent)", &card_probe_to_yaml>("to_yaml_string of a described agent."),
      function<"agent_card_save(agent, path)", &card_probe_save>("save of a described agent."),
      function<"agent_card_load_json(data)", &card_probe_load_json>("model_validate_json, the agent described."),
      function<"agent_card_load_yaml(path)", &card_probe_load_yaml>("from_yaml, the agent described."),
      function<"agent_typed_output(run, output_class)", &card_probe_typed_output>("The typed output of a run."),
  };
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe
