#include "python/cards/agent_card_envelope_methods.hpp"

#include <utility>

#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"
#include "python/records/record_into_python.hpp"

namespace velk::python {

Ref agent_card_model_dump(const AgentCardObject& object) {
  return record_into_python<cards::Card, cards::CardCodec>(cards::agent_card_document(object.card));
}

std::string agent_card_model_dump_json(const AgentCardObject& object) {
  return cards::write_card_envelope_json(cards::agent_card_document(object.card));
}

Ref agent_card_model_validate_json(const std::string& json_string) {
  cards::AgentCardParts parts = cards::agent_card_from_envelope(cards::read_card_envelope_json(json_string));
  return agent_card_into_python(agent_card_holder_from_native(cards::agent_card_from_parts(std::move(parts))));
}

Ref agent_card_from_draft_json(const std::string& json_string) {
  cards::AgentCardParts parts = cards::validate_agent_card_envelope(cards::read_card_envelope_json(json_string));
  return agent_card_into_python(agent_card_holder_from_native(cards::agent_card_from_parts(std::move(parts))));
}

}  // namespace velk::python
