#pragma once

// One card of a hydrated bundle, loaded from its manifest entry and proved
// to agree with every copy the bundle keeps of it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cards/card.hpp"
#include "client/registry/bundle_records.hpp"
#include "client/state/artifact_verification.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

struct HydratedCard {
  cards::Card envelope;
  std::string key;  // card_ref_key of card_ref
  spec::CardRef card_ref;
  std::vector<std::string> aliases;  // as the manifest entry lists them
  std::vector<HydratedArtifact> artifacts;
  // The canonical "artifacts" directory beside the card document; present
  // exactly when the card has an artifact.
  std::optional<std::filesystem::path> artifact_dir;
};

// Loads the entry's card below the canonical bundle root, in this order:
// the card document, relationship projection and inventory paths resolved;
// the card document read (bundle_yaml.hpp); the two projections read; the
// relationship projection equal to the envelope's ("hydrated relationship
// projection does not match its Card envelope" {card_path,
// relationships_path}); the inventory equal to the entry's artifacts, entry
// by entry ("hydrated artifact inventory projection does not match its
// manifest" {card_path, inventory_path}); the card's exact reference
// (hydrated_card_ref) equal to the entry's ("hydrated Card envelope does not
// match its manifest CardRef" {card_path, manifest_card_ref,
// actual_card_ref}); every artifact verified; each payload exactly at the
// artifact directory joined with its relative path ("hydrated artifact
// payload is outside its Card artifact directory" {relative_path,
// local_path, artifact_dir}); every alias safe, its projection read and
// naming this alias, this card and the entry's card_path text ("hydrated
// alias projection does not match its Card manifest" {alias, alias_path,
// card_ref}). The first failure is thrown, a VelkError
// VELK_SDK_400_INVALID_STATE_BUNDLE.
HydratedCard load_hydrated_card(const std::filesystem::path& bundle_root, const HydratedCardManifest& entry);

}  // namespace velk::client
