#include "cards/card_helper.hpp"

namespace velk::cards {

const record::RecordSpec& describe(record::Tag<CardHelper>) {
  static const record::RecordSpec spec("CardHelper", record::Unknown::Ignore,
                                       envelope_members<CardHelper, record::Codec<Json>>());
  return spec;
}

}  // namespace velk::cards
