#pragma once

// The agent an Agent card describes.

#include "agent/agent.hpp"
#include "cards/agent_card_envelope.hpp"
#include "spec/common/inlineable_ref.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::agent {

// Gives the prompt an agent runs with for a card's `prompt`, or throws the
// failure that refuses it.
using CardPromptResolver = spec::PromptSpec (*)(const spec::InlineableRef<spec::PromptSpec>& prompt);

// A new agent from the card, which it takes over. First each tool name is
// looked up, in order, in the process-wide tool registry (never in a
// thread's scopes); the first name missing throws AgentCardError
// RuntimeLocalToolNotFound with every registered name, sorted. Then the
// prompt is resolved. The agent's id is the card's name; its identity,
// maps, route, tool names, verifier bindings and the card's run_config
// (kept as declared) come from the card, its limits from the run_config
// with the loop's defaults where the card is silent; everything else is
// that of a new agent.
Agent agent_from_card(cards::AgentCard card, CardPromptResolver resolve_prompt);

}  // namespace velk::agent
