#pragma once

// The iterations of a run, shared by the agent run and the tool-free run:
// each rebuilds the request, calls the model and runs the tools it asks
// for, until an answer asks for none or the limit is reached.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/agent.hpp"
#include "agent/callback_context.hpp"
#include "agent/conversation/agent_run.hpp"
#include "agent/loop_request.hpp"
#include "base/runtime/task.hpp"
#include "drune/providers/provider_registry.hpp"

namespace velk::agent {

// What one run owns across its suspensions.
struct RunState {
  std::shared_ptr<const Agent> agent;
  std::optional<std::string> session_id;
  std::shared_ptr<const drune::ProviderRegistry> registry;
  drune::ProviderName provider;
  Conversation conversation;
  std::vector<HistoryMessage> seed;
  drune::ProviderRequest base_request;
  std::uint32_t iterations_started = 0;
};

// The context of the hooks: the run's ids and a snapshot of the
// conversation as it stands.
CallbackContext run_context(const RunState& state, std::uint32_t iteration);

// Iterates from the state's base request, seed history and conversation.
// Throws AgentLoopError MaxIterations when the limit is reached (at once for
// a limit of 0), and every error of the model step and the tool calls.
runtime::Task<AgentRun> run_iterations(RunState& state);

}  // namespace velk::agent
