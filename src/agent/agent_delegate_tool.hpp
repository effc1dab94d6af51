#pragma once

// Another agent offered as a tool: a call runs it once on the "input" text
// of the arguments and gives its output text. Delegated runs nest at most
// three deep on one task.

#include <memory>
#include <string>

#include "agent/agent.hpp"
#include "agent/agent_tool.hpp"
#include "drune/providers/provider_registry.hpp"

namespace velk::agent {

inline constexpr std::uint32_t kMaxDelegationDepth = 3;

class AgentDelegateTool final : public AgentTool {
 public:
  AgentDelegateTool(std::shared_ptr<const Agent> agent,
                    std::shared_ptr<const drune::ProviderRegistry> fallback_registry, std::string name,
                    std::string description, Json input_schema, Json output_schema);

  // The delegated run's output as a JSON string. Fails with ToolCallError:
  // CallFailed carrying the run's AgentLoopError (DelegationDepthExceeded
  // past the depth cap, before anything runs); InvalidInput "missing 'input'
  // field (AgentDelegateTool requires string input)" without a string
  // member "input"; StructuredFailure with the run's own error when a hook
  // aborted the delegated run.
  runtime::Task<Json> call(Json arguments) const override;

 private:
  std::shared_ptr<const Agent> agent_;
  std::shared_ptr<const drune::ProviderRegistry> fallback_registry_;
};

}  // namespace velk::agent
