#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/identity/identifier_codecs.hpp"

namespace velk::cards {

// One related card and the alias it goes by.
struct CardRelationship {
  spec::CardRef ref;
  std::optional<std::string> alias;

  friend bool operator==(const CardRelationship&, const CardRelationship&) = default;
};

const record::RecordSpec& describe(record::Tag<CardRelationship>);

// The cards a card points to and is pointed at by, as texts and as
// references.
struct Relationships {
  std::vector<std::string> outbound;
  std::vector<CardRelationship> outbound_refs;
  std::vector<std::string> inbound;
  std::vector<CardRelationship> inbound_refs;

  friend bool operator==(const Relationships&, const Relationships&) = default;
};

const record::RecordSpec& describe(record::Tag<Relationships>);

}  // namespace velk::cards
