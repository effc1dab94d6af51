#pragma once

#include <optional>
#include <string>

#include "cards/metadata.hpp"
#include "cards/relationships.hpp"
#include "cards/status.hpp"
#include "spec/card/card_spec.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::cards {

// A card as loaded: the envelope with its spec read for its kind.
struct Card {
  std::string api_version;
  spec::CardKind kind = spec::CardKind::Data;
  Metadata metadata;
  spec::CardSpec spec;
  Relationships relationships;
  std::optional<Status> status;
};

}  // namespace velk::cards
