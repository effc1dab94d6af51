#pragma once

// The envelope conversions of `AgentCard`: its card envelope as a dict or
// compact JSON text, and a holder from an envelope's JSON text.

#include <string>

#include "python/binding/ref.hpp"
#include "python/cards/agent_card_class.hpp"

namespace velk::python {

// The card's envelope (validate_card_metadata, whose VELK_AGENT_422_VALIDATION
// refusals pass as they are) as a dict in the writer's member order, and as
// compact JSON text (also `_to_card_envelope_json`).
Ref agent_card_model_dump(const AgentCardObject& object);
std::string agent_card_model_dump_json(const AgentCardObject& object);

// A new AgentCard from a persisted envelope: read_card_envelope_json, then
// agent_card_from_envelope (a uid is required). No workspace default is
// applied and no uid is made.
Ref agent_card_model_validate_json(const std::string& json_string);

// The same for a local draft: validate_agent_card_envelope alone, so an
// envelope without uid gives a holder whose uid is empty.
Ref agent_card_from_draft_json(const std::string& json_string);

}  // namespace velk::python
