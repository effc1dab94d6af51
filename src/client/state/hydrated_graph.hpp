#pragma once

#include <filesystem>

#include "client/registry/bundle_records.hpp"
#include "client/state/state_index.hpp"

namespace velk::client {

// Loads every card of the manifest (load_hydrated_card, in manifest order)
// and proves that they form one closed, exact, unambiguous and connected
// graph before filing them (index_hydrated_cards). Five phases, the first
// failure thrown as a VelkError VELK_SDK_400_INVALID_STATE_BUNDLE:
// 1. loading: no CardRef key twice ("hydrated bundle contains a duplicate
//    CardRef" {card_ref}), no alias twice, even on one card ("hydrated
//    bundle contains a conflicting alias" {alias, existing_card_ref_key,
//    incoming_card_ref_key});
// 2. per card: no path reference ("hydrated Card contains an unresolved
//    path reference" {card_ref, path}), no sibling reference ("hydrated
//    Card contains a registration-only sibling reference" {owner, card_ref,
//    reference_form}), every spec reference with a uid ("hydrated Card
//    reference is missing its required UID" {card_ref, owner}) and in the
//    graph ("hydrated Card spec reference is absent from the graph"
//    {card_ref, owner}), the recorded outbound relationships exactly those
//    the spec implies ("hydrated relationship projection does not match its
//    resolved Card spec" {owner}), each outbound relationship with a uid
//    ("hydrated relationship is missing its required UID" {owner,
//    card_ref}), in the graph ("hydrated relationship target is absent from
//    the graph" {owner, card_ref}) and its alias naming its card ("hydrated
//    relationship alias does not resolve to its CardRef" {owner, alias,
//    card_ref});
// 3. the root among the cards ("hydrated bundle root is not present in its
//    Card set" {root}), equal to the manifest's and a Service ("hydrated
//    bundle root identity or kind does not match its manifest" {root,
//    actual, actual_kind});
// 4. every card reachable from the root through outbound relationships
//    ("hydrated bundle contains Cards unreachable from its root" {root,
//    unreachable: the keys, ascending});
// 5. the index.
HydratedStateIndex validate_hydrated_graph(const std::filesystem::path& bundle_root, HydratedBundleManifest manifest);

}  // namespace velk::client
