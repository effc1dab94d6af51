#pragma once

// One bounded run of an agent: the conversation started from the session
// and the rendered prompt, then model calls and tool calls in turn until the
// model asks for no tool, a hook aborts, the limits are reached or the
// time-out passes.

#include <memory>
#include <optional>
#include <string>

#include "agent/agent.hpp"
#include "agent/conversation/agent_run.hpp"
#include "base/runtime/task.hpp"
#include "drune/providers/provider_registry.hpp"

namespace velk::agent {

// The run's AgentRun, or a thrown AgentLoopError. The registry in use is the
// gateway route's for a velk_gateway route (a refused route ends the run
// before anything else), else the agent's own when it has one, else
// `fallback_registry`. The journal gets
// RunStarted first and RunCompleted or RunFailed last (a failure of that
// last append is ignored). Dropping the task leaves nothing running.
runtime::Task<AgentRun> run_agent(std::shared_ptr<const Agent> agent, std::string input,
                                  std::optional<std::string> session_id,
                                  std::shared_ptr<const drune::ProviderRegistry> fallback_registry);

}  // namespace velk::agent
