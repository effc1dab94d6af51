#include "cards/envelope_writer.hpp"

#include "base/record/record.hpp"

namespace velk::cards {

std::string write_card_envelope_json(const CardHelper& envelope) { return record::write_text(envelope); }

std::string write_card_envelope_indented_json(const CardHelper& envelope) {
  return record::write_indented_text(envelope);
}

Json write_card_envelope_value(const CardHelper& envelope) { return record::write_value(envelope); }

}  // namespace velk::cards
