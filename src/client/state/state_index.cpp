#include "client/state/state_index.hpp"

#include <algorithm>
#include <utility>

#include "client/state/bundle_error.hpp"
#include "client/state/hydrated_card_identity.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

HydratedStateIndex index_hydrated_cards(spec::CardRef root, std::vector<HydratedCard> cards,
                                        std::map<std::string, std::string> alias_index) {
  HydratedStateIndex index;
  index.root_key = card_ref_key(root);
  index.root = std::move(root);
  for (HydratedCard& card : cards) {
    std::stable_sort(card.aliases.begin(), card.aliases.end());
    index.card_refs_by_key.insert_or_assign(card.key, std::move(card.card_ref));
    index.envelopes_by_key.insert_or_assign(card.key, std::move(card.envelope));
    index.aliases_by_key.insert_or_assign(card.key, std::move(card.aliases));
    if (card.artifact_dir) index.artifact_dirs_by_key.insert_or_assign(card.key, std::move(*card.artifact_dir));
    index.artifacts_by_key.insert_or_assign(card.key, std::move(card.artifacts));
  }
  if (!index.envelopes_by_key.contains(index.root_key)) {
    throw invalid_state_bundle_error("validated root key points to a missing Card",
                                     Json{{"root", spec::card_ref_to_json_value(index.root)}});
  }
  index.typed_cards = build_typed_card_map(index.envelopes_by_key);
  index.alias_index = std::move(alias_index);
  return index;
}

}  // namespace velk::client
