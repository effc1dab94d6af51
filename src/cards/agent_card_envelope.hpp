#pragma once

#include <string>

#include "cards/card.hpp"
#include "cards/card_helper.hpp"
#include "cards/member_codecs.hpp"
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
// status. The first failure throws VelkError AgentValidation.
CardHelper validate_card_metadata(const AgentCard& card);

// Accepts a card as an Agent card, checking in order its apiVersion, its
// kind, that its spec is an Agent spec and that its metadata version is a
// resolved exact pin. The space is "default" when the card has none; a
// card without uid gives an empty uid. The first failure throws VelkError
// AgentValidation.
AgentCard validate_agent_card_envelope(Card card);

}  // namespace velk::cards
