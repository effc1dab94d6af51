#pragma once

// An agent seen as the Agent card it is saved and registered as.

#include <optional>

#include "agent/agent.hpp"
#include "agent/run_config.hpp"
#include "cards/agent_card_envelope.hpp"
#include "spec/kinds/agent_run_config.hpp"

namespace velk::agent {

// The agent's card: its name, version, space ("default" when it has none),
// card uid (empty when it has none), labels and annotations, and a spec of
// its prompt slot, route (native when it has none), tool names, verifier
// bindings and card_run_config's limits. Nothing is checked beyond the
// presence of the name, then of the version: AgentCardError MissingName,
// then MissingVersion. The agent is only read.
cards::AgentCard project_agent_card(const Agent& agent);

// The `run_config` an agent writes from its effective limits. Without a
// declared card configuration every set limit is written. With one, a limit
// whose effective value still equals what the card declared (or the loop's
// default, 10 iterations or a cap of 8, when the card left it out) is
// written as the card had it, so a default the card left out stays out.
spec::AgentRunConfigSpec project_run_config(const RunConfig& effective,
                                            const std::optional<spec::AgentRunConfigSpec>& declared);

// An agent holding runtime-local tools cannot be registered: AgentCardError
// RuntimeLocalToolsNotRegistrable with every tool name in order. Nothing
// else is checked.
void validate_registrable(const Agent& agent);

}  // namespace velk::agent
