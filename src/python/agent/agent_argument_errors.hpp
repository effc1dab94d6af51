#pragma once

// The platform errors the agent's constructor raises for arguments it
// refuses, each built in one place.

#include <string_view>

#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::python {

// The agent layer's invalid-argument error: "invalid argument '<argument>':
// <reason>", code VELK_AGENT_422_INVALID_ARGUMENT, details {"argument",
// "reason"}.
spec::VelkError agent_invalid_argument_error(std::string_view argument, std::string_view reason);

// A `mock_provider` given to an agent that already holds the provider
// registry built for `provider_base_url`: the invalid-argument error for
// "mock_provider", "cannot be combined with provider_base_url".
spec::VelkError mock_provider_with_base_url_error();

// A prompt given as a card reference, which the constructor does not
// resolve: "Prompt Card not found: <reference text>", code
// VELK_AGENT_404_PROMPT_CARD, details {"card_ref": the reference's object}.
spec::VelkError prompt_card_not_found_error(const spec::CardRef& card_ref);

// A prompt given as a local path, which only the workspace loader turns into
// a reference: code VELK_REGISTRY_400_UNRESOLVED_PATH_REF, details
// {"field": "prompt"}.
spec::VelkError unresolved_prompt_path_error();

}  // namespace velk::python
