#pragma once

// The errors the agent's constructor and methods raise for arguments they
// refuse, each built in one place.

#include <string_view>

#include "agent/agent_card_error.hpp"
#include "agent/agent_loop_error.hpp"
#include "drune/providers/provider_error.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::python {

// The invalid-argument error for "output_type": "must be a callable class
// (e.g. a pydantic.BaseModel subclass)".
agent::AgentLoopError output_type_not_callable_error();

// A `mock_provider` given to an agent that already holds the provider
// registry built for `provider_base_url`: the invalid-argument error for
// "mock_provider", "cannot be combined with provider_base_url".
agent::AgentLoopError mock_provider_with_base_url_error();

// A prompt given as a card reference, which the constructor does not
// resolve: "Prompt Card not found: <reference text>", code
// VELK_AGENT_404_PROMPT_CARD, details {"card_ref": the reference's object}.
agent::AgentCardError prompt_card_not_found_error(const spec::CardRef& card_ref);

// A prompt given as a local path, which only the workspace loader turns into
// a reference: code VELK_REGISTRY_400_UNRESOLVED_PATH_REF, details
// {"field": "prompt"}.
spec::VelkError unresolved_prompt_path_error();

// A provider client that cannot be built for `provider_base_url`: "provider
// call failed: " and the client error's text, code VELK_AGENT_502_PROVIDER,
// details {"provider_code": the client error's code}.
spec::VelkError agent_provider_setup_error(const drune::ProviderError& failure);

}  // namespace velk::python
