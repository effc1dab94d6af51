#include "agent/agent.hpp"

#include <utility>

namespace velk::agent {

void agent_add_tool(Agent& agent, AgentToolHandle tool) {
  agent.tool_names.push_back(tool->name());
  agent.tools.push_back(std::move(tool));
}

}  // namespace velk::agent
