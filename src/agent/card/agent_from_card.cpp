#include "agent/card/agent_from_card.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "agent/agent_card_error.hpp"
#include "agent/tool_registry.hpp"

namespace velk::agent {
namespace {

std::vector<AgentToolHandle> card_tools(const std::vector<std::string>& names) {
  const ToolRegistry& registry = process_tool_registry();
  std::vector<AgentToolHandle> tools;
  tools.reserve(names.size());
  for (const std::string& name : names) {
    AgentToolHandle tool = registry.find(name);
    if (!tool) {
      std::vector<std::string> available = registry.names();
      std::sort(available.begin(), available.end());
      throw AgentCardError(AgentCardError::RuntimeLocalToolNotFound{name, std::move(available)});
    }
    tools.push_back(std::move(tool));
  }
  return tools;
}

RunConfig card_limits(const spec::AgentRunConfigSpec& declared) {
  RunConfig limits;
  limits.max_iterations = declared.max_iterations.value_or(limits.max_iterations);
  if (declared.tool_concurrency_cap) limits.tool_concurrency_cap = declared.tool_concurrency_cap;
  limits.session_recent_limit = declared.session_recent_limit;
  if (declared.timeout_ms) {
    limits.timeout = run_timeout_from_milliseconds(*declared.timeout_ms);
    if (!limits.timeout) {
      throw AgentCardError(AgentCardError::Validation{"run_config.timeout_ms " + std::to_string(*declared.timeout_ms) +
                                                      " is longer than the longest time-out a run can keep"});
    }
  }
  return limits;
}

}  // namespace

Agent agent_from_card(cards::AgentCard card, CardPromptResolver resolve_prompt) {
  std::vector<AgentToolHandle> tools = card_tools(card.spec.tool_names);
  Agent agent;
  agent.prompt = std::make_shared<const spec::PromptSpec>(resolve_prompt(card.spec.prompt));
  agent.prompt_slot = std::move(card.spec.prompt);
  agent.run_config = card_limits(card.spec.run_config);
  agent.card_run_config = std::move(card.spec.run_config);
  agent.id = card.name;
  agent.tool_names = std::move(card.spec.tool_names);
  agent.tools = std::move(tools);
  agent.name = std::move(card.name);
  agent.version = std::move(card.version);
  agent.space = std::move(card.space);
  if (!card.uid.empty()) agent.card_uid = std::move(card.uid);
  agent.labels = std::move(card.labels);
  agent.annotations = std::move(card.annotations);
  agent.execution_route = std::move(card.spec.execution_route);
  agent.verified_by = std::move(card.spec.verified_by);
  return agent;
}

}  // namespace velk::agent
