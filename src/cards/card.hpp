#pragma once

#include <optional>
#include <string>

#include "cards/card_helper.hpp"
#include "cards/metadata.hpp"
#include "cards/relationships.hpp"
#include "cards/status.hpp"
#include "spec/card/card_spec.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::cards {

// A card as loaded, and as written: the envelope with its spec read for its
// kind.
struct Card {
  std::string api_version{kApiVersion};
  spec::CardKind kind = spec::CardKind::Data;
  Metadata metadata;
  spec::CardSpec spec;
  Relationships relationships;
  std::optional<Status> status;
};

// Writes a card in the envelope layout of CardHelper, its spec by
// spec::CardSpecCodec. The kind is written as held, whatever the spec's
// record. Cards are read through CardHelper (envelope_readers.hpp).
struct CardCodec {
  static void write(record::Sink& sink, const Card& card);
};

}  // namespace velk::cards
