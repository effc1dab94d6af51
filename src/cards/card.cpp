#include "cards/card.hpp"

namespace velk::cards {

namespace {

const record::RecordSpec& card_layout() {
  static const record::RecordSpec spec("Card", record::Unknown::Ignore, envelope_members<Card, spec::CardSpecCodec>());
  return spec;
}

}  // namespace

void CardCodec::write(record::Sink& sink, const Card& card) { record::write_record(sink, card_layout(), &card); }

}  // namespace velk::cards
