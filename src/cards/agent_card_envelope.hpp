#pragma once

#include <optional>

#include "cards/card.hpp"
#include "cards/metadata.hpp"
#include "cards/relationships.hpp"
#include "cards/status.hpp"
#include "spec/kinds/agent_spec.hpp"

namespace velk::cards {

// What an Agent card is built from, once its envelope has been checked.
struct AgentCardParts {
  Metadata metadata;
  spec::AgentSpec spec;
  Relationships relationships;
  std::optional<Status> status;
};

// Checks a card offered as an Agent card, in this order: apiVersion exactly
// "velk/v1", kind Agent, an Agent spec, a metadata version that is a full
// version (a resolved pin). Throws VelkError VELK_AGENT_422_VALIDATION with
// details {"detail": message}. A draft that was never registered has no uid
// and passes.
AgentCardParts validate_agent_card_envelope(Card card);

// An Agent card as persisted: validate_agent_card_envelope, then the card
// must carry a metadata uid, else VelkError VELK_DATA_400_VALIDATION
// "AgentCard persisted envelope is missing metadata.uid" without details.
AgentCardParts agent_card_from_envelope(Card card);

}  // namespace velk::cards
