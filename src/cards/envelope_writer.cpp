#include "cards/envelope_writer.hpp"

#include "base/record/record.hpp"

namespace velk::cards {

std::string write_card_envelope_json(const Card& card) { return record::write_text<Card, CardCodec>(card); }

std::string write_card_document_json(const Card& card) { return record::write_indented_text<Card, CardCodec>(card); }

Json write_card_envelope_value(const Card& card) { return record::write_value<Card, CardCodec>(card); }

std::string write_card_yaml(const Card& card) { return record::write_yaml<Card, CardCodec>(card); }

}  // namespace velk::cards
