#include "cards/agent_card_envelope.hpp"

#include <utility>

#include "base/record/record.hpp"
#include "spec/card/agent_card_rules.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cards {

CardHelper validate_card_metadata(const AgentCard& card) {
  spec::AgentCardIdentity identity = spec::validate_agent_card_identity(card.name, card.version, card.space, card.uid);
  CardHelper envelope;
  envelope.api_version = spec::default_api_version();
  envelope.kind = spec::CardKind::Agent;
  envelope.metadata.name = std::move(identity.name);
  envelope.metadata.version = VersionPin{VersionPin::Kind::Pin, identity.version.text()};
  envelope.metadata.space = std::move(identity.space);
  envelope.metadata.uid = std::move(identity.uid);
  envelope.metadata.labels = card.labels;
  envelope.metadata.annotations = card.annotations;
  envelope.spec = record::write_value(card.spec);
  return envelope;
}

Card agent_card_document(const AgentCard& card) {
  CardHelper envelope = validate_card_metadata(card);
  return Card{
      .api_version = std::move(envelope.api_version),
      .kind = envelope.kind,
      .metadata = std::move(envelope.metadata),
      .spec = spec::CardSpec(card.spec),
      .relationships = std::move(envelope.relationships),
      .status = std::move(envelope.status),
  };
}

AgentCardParts validate_agent_card_envelope(Card card) {
  spec::check_agent_envelope_header(card.api_version, card.kind);
  spec::AgentSpec agent_spec = spec::take_agent_spec(std::move(card.spec));
  spec::resolved_agent_version(card.metadata.version);
  return AgentCardParts{
      .metadata = std::move(card.metadata),
      .spec = std::move(agent_spec),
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

AgentCard agent_card_from_parts(AgentCardParts parts) {
  Metadata& metadata = parts.metadata;
  AgentCard agent;
  agent.spec = std::move(parts.spec);
  agent.name = metadata.name.text();
  agent.version = spec::resolved_agent_version(metadata.version);
  agent.space = spec::agent_space_or_default(metadata.space);
  if (metadata.uid) agent.uid = metadata.uid->text();
  agent.labels = std::move(metadata.labels);
  agent.annotations = std::move(metadata.annotations);
  return agent;
}

}  // namespace velk::cards
