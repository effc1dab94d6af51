#include "cards/agent_card_envelope.hpp"

#include <utility>
#include <variant>

#include "spec/card/agent_card_rules.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cards {

AgentCardParts validate_agent_card_envelope(Card card) {
  spec::check_agent_envelope_header(card.api_version, card.kind);
  auto* agent_spec = std::get_if<spec::AgentSpec>(&card.spec);
  if (agent_spec == nullptr) throw spec::agent_validation_error("Agent Card spec must be an Agent spec");
  if (!card.metadata.version || card.metadata.version->kind != VersionPin::Kind::Pin) {
    throw spec::agent_validation_error("Agent Card envelope missing resolved version pin");
  }
  return AgentCardParts{
      .metadata = std::move(card.metadata),
      .spec = std::move(*agent_spec),
      .relationships = std::move(card.relationships),
      .status = std::move(card.status),
  };
}

AgentCardParts agent_card_from_envelope(Card card) {
  AgentCardParts parts = validate_agent_card_envelope(std::move(card));
  if (!parts.metadata.uid) {
    throw spec::VelkError(spec::VelkErrorKind::DataValidation, "AgentCard persisted envelope is missing metadata.uid");
  }
  return parts;
}

}  // namespace velk::cards
