#pragma once

// What an opened hydrated bundle serves, filed once by CardRef key and never
// changed afterwards. Every map is ordered by its text key, byte-wise.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cards/card.hpp"
#include "client/state/artifact_verification.hpp"
#include "client/state/hydrated_card.hpp"
#include "client/state/typed_card_map.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

struct HydratedStateIndex {
  std::string root_key;
  spec::CardRef root;
  std::map<std::string, cards::Card> envelopes_by_key;
  std::map<std::string, spec::CardRef> card_refs_by_key;
  std::map<std::string, std::string> alias_index;                         // alias -> CardRef key
  std::map<std::string, std::vector<std::string>> aliases_by_key;         // ascending
  std::map<std::string, std::vector<HydratedArtifact>> artifacts_by_key;  // manifest order
  // Only for cards with at least one artifact.
  std::map<std::string, std::filesystem::path> artifact_dirs_by_key;
  TypedCardMap typed_cards;
};

// Files the validated cards (moved in) under their keys, the aliases of
// each sorted, then builds the typed card maps (build_typed_card_map, whose
// errors pass on). A root key that names no card is
// VELK_SDK_400_INVALID_STATE_BUNDLE "validated root key points to a missing
// Card" {root}.
HydratedStateIndex index_hydrated_cards(spec::CardRef root, std::vector<HydratedCard> cards,
                                        std::map<std::string, std::string> alias_index);

}  // namespace velk::client
