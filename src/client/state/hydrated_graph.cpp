#include "client/state/hydrated_graph.hpp"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/state/bundle_error.hpp"
#include "client/state/hydrated_card_identity.hpp"
#include "spec/graph/relationship_projection.hpp"
#include "spec/graph/spec_walk.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

namespace {

using spec::card_ref_to_json_value;

// The recorded outbound relationships of a card against those its spec
// implies: the distinct reference keys, sorted, and one entry per reference
// and alias.
bool matches_projection(const cards::Relationships& recorded, const spec::Relationships& projected) {
  if (recorded.outbound != projected.outbound_refs) return false;
  if (recorded.outbound_refs.size() != projected.outbound.size()) return false;
  for (std::size_t i = 0; i < projected.outbound.size(); ++i) {
    if (recorded.outbound_refs[i].ref != projected.outbound[i].ref ||
        recorded.outbound_refs[i].alias != projected.outbound[i].alias) {
      return false;
    }
  }
  return true;
}

void check_spec_references(const HydratedCard& card, const std::set<std::string>& keys) {
  const spec::CardSpec& card_spec = card.envelope.spec;
  const Json owner = card_identity_json(card.envelope);
  const std::vector<std::string> paths = spec::collect_spec_path_refs(card_spec);
  if (!paths.empty()) {
    throw invalid_state_bundle_error("hydrated Card contains an unresolved path reference",
                                     Json{{"card_ref", owner}, {"path", paths.front()}});
  }
  const std::vector<spec::CardRef> siblings = spec::collect_spec_sibling_refs(card_spec);
  if (!siblings.empty()) {
    throw invalid_state_bundle_error(
        "hydrated Card contains a registration-only sibling reference",
        Json{{"owner", owner}, {"card_ref", card_ref_to_json_value(siblings.front())}, {"reference_form", "sibling"}});
  }
  for (const spec::CardRef& reference : spec::collect_spec_card_refs(card_spec)) {
    if (!reference.uid) {
      throw invalid_state_bundle_error("hydrated Card reference is missing its required UID",
                                       Json{{"card_ref", card_ref_to_json_value(reference)}, {"owner", owner}});
    }
    if (!keys.contains(card_ref_key(reference))) {
      throw invalid_state_bundle_error("hydrated Card spec reference is absent from the graph",
                                       Json{{"card_ref", card_ref_to_json_value(reference)}, {"owner", owner}});
    }
  }
}

void check_relationships(const HydratedCard& card, const std::set<std::string>& keys,
                         const std::map<std::string, std::string>& alias_index) {
  const Json owner = card_identity_json(card.envelope);
  const cards::Relationships& recorded = card.envelope.relationships;
  if (!matches_projection(recorded, spec::project_relationships(card.envelope.spec))) {
    throw invalid_state_bundle_error("hydrated relationship projection does not match its resolved Card spec",
                                     Json{{"owner", owner}});
  }
  for (const cards::CardRelationship& relationship : recorded.outbound_refs) {
    if (!relationship.ref.uid) {
      throw invalid_state_bundle_error("hydrated relationship is missing its required UID",
                                       Json{{"owner", owner}, {"card_ref", card_ref_to_json_value(relationship.ref)}});
    }
    const std::string key = card_ref_key(relationship.ref);
    if (!keys.contains(key)) {
      throw invalid_state_bundle_error("hydrated relationship target is absent from the graph",
                                       Json{{"owner", owner}, {"card_ref", card_ref_to_json_value(relationship.ref)}});
    }
    if (!relationship.alias) continue;
    const auto named = alias_index.find(*relationship.alias);
    if (named == alias_index.end() || named->second != key) {
      throw invalid_state_bundle_error("hydrated relationship alias does not resolve to its CardRef",
                                       Json{{"owner", owner},
                                            {"alias", *relationship.alias},
                                            {"card_ref", card_ref_to_json_value(relationship.ref)}});
    }
  }
}

void check_root(const spec::CardRef& root, const std::vector<HydratedCard>& cards) {
  const std::string root_key = card_ref_key(root);
  for (const HydratedCard& card : cards) {
    if (card.key != root_key) continue;
    if (card.card_ref != root || card.envelope.kind != spec::CardKind::Service) {
      throw invalid_state_bundle_error("hydrated bundle root identity or kind does not match its manifest",
                                       Json{{"root", card_ref_to_json_value(root)},
                                            {"actual", card_ref_to_json_value(card.card_ref)},
                                            {"actual_kind", spec::card_kind_name(card.envelope.kind)}});
    }
    return;
  }
  throw invalid_state_bundle_error("hydrated bundle root is not present in its Card set",
                                   Json{{"root", card_ref_to_json_value(root)}});
}

void check_reachability(const spec::CardRef& root, const std::vector<HydratedCard>& cards) {
  std::map<std::string, const HydratedCard*> by_key;
  for (const HydratedCard& card : cards) by_key.emplace(card.key, &card);
  std::set<std::string> visited;
  std::vector<std::string> stack{card_ref_key(root)};
  while (!stack.empty()) {
    std::string key = std::move(stack.back());
    stack.pop_back();
    if (visited.contains(key)) continue;
    const auto found = by_key.find(key);
    if (found == by_key.end()) {
      throw invalid_state_bundle_error("hydrated root traversal encountered a missing Card",
                                       Json{{"card_ref_key", key}});
    }
    visited.insert(std::move(key));
    for (const cards::CardRelationship& relationship : found->second->envelope.relationships.outbound_refs) {
      stack.push_back(card_ref_key(relationship.ref));
    }
  }
  if (visited.size() == by_key.size()) return;
  Json unreachable = Json::array();
  for (const auto& entry : by_key) {
    if (!visited.contains(entry.first)) unreachable.push_back(entry.first);
  }
  throw invalid_state_bundle_error(
      "hydrated bundle contains Cards unreachable from its root",
      Json{{"root", card_ref_to_json_value(root)}, {"unreachable", std::move(unreachable)}});
}

}  // namespace

HydratedStateIndex validate_hydrated_graph(const std::filesystem::path& bundle_root, HydratedBundleManifest manifest) {
  std::vector<HydratedCard> cards;
  cards.reserve(manifest.cards.size());
  std::set<std::string> keys;
  std::map<std::string, std::string> alias_index;
  for (const HydratedCardManifest& entry : manifest.cards) {
    HydratedCard card = load_hydrated_card(bundle_root, entry);
    if (!keys.insert(card.key).second) {
      throw invalid_state_bundle_error("hydrated bundle contains a duplicate CardRef",
                                       Json{{"card_ref", card_ref_to_json_value(card.card_ref)}});
    }
    for (const std::string& alias : card.aliases) {
      const auto [existing, inserted] = alias_index.emplace(alias, card.key);
      if (!inserted) {
        throw invalid_state_bundle_error(
            "hydrated bundle contains a conflicting alias",
            Json{{"alias", alias}, {"existing_card_ref_key", existing->second}, {"incoming_card_ref_key", card.key}});
      }
    }
    cards.push_back(std::move(card));
  }
  for (const HydratedCard& card : cards) {
    check_spec_references(card, keys);
    check_relationships(card, keys, alias_index);
  }
  check_root(manifest.root, cards);
  check_reachability(manifest.root, cards);
  return index_hydrated_cards(std::move(manifest.root), std::move(cards), std::move(alias_index));
}

}  // namespace velk::client
