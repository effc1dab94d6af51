#pragma once

#include <optional>
#include <string>

#include "cards/card.hpp"
#include "cards/card_helper.hpp"
#include "cards/member_codecs.hpp"
#include "cards/metadata.hpp"
#include "cards/relationships.hpp"
#include "cards/status.hpp"
#include "spec/common/label_map.hpp"
#include "spec/kinds/agent_spec.hpp"

namespace velk::cards {

// An Agent card apart from its envelope: what an agent is saved as, and
// what it is loaded back from. Texts are empty when not set.
struct AgentCard {
  spec::AgentSpec spec;
  std::string name;
  std::string version;
  std::string space;
  std::string uid;
  spec::LabelMap labels;
  AnnotationMap annotations;

  friend bool operator==(const AgentCard&, const AgentCard&) = default;
};

// The envelope an agent's card is written as: apiVersion "velk/v1", kind
// Agent, the metadata checked in the order name, version, space, uid (the
// labels and annotations taken as they are, their rules having been applied
// where they were set), the spec as its JSON value, no relationships and no
// status. The first failure throws VelkError VELK_AGENT_422_VALIDATION with
// details {"detail": message}.
CardHelper validate_card_metadata(const AgentCard& card);

// The card's envelope (validate_card_metadata, failing as it does) with the
// spec kept typed, so that every card writer writes it by its own record.
Card agent_card_document(const AgentCard& card);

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

// The agent's card from a checked envelope: its spec, name, version and
// uid texts (an empty uid when it has none), its space or "default", its
// labels and annotations.
AgentCard agent_card_from_parts(AgentCardParts parts);

}  // namespace velk::cards
