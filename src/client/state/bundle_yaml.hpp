#pragma once

// Reading the YAML files of a hydrated bundle: `metadata.yaml` and, per
// card, the card document and the relationship, artifact inventory and
// alias projections. Paths given here are canonical (resolve_bundle_file).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card.hpp"
#include "cards/relationships.hpp"
#include "client/registry/bundle_alias_record.hpp"
#include "client/registry/bundle_records.hpp"
#include "client/registry/hydrated_artifact_manifest.hpp"

namespace velk::client {

// The largest YAML file a bundle may hold.
inline constexpr std::size_t kMaxBundleYamlBytes = std::size_t{16} << 20;

// The whole file, at most kMaxBundleYamlBytes: "hydrated bundle file cannot
// be read" {path, source} when it cannot be read or is larger.
std::string read_bundle_yaml_bytes(const std::filesystem::path& path);

// `metadata.yaml`'s bytes: exactly one document, an empty text refused.
// Throws ReadError with the reader's text.
HydratedBundleManifest read_bundle_manifest_yaml(std::string_view bytes);

// The per-card files: the bytes read by read_bundle_yaml_bytes, then exactly
// one YAML document (an empty file is one empty document: an empty mapping
// or list). A failure of the YAML or of the record is "hydrated bundle YAML
// is invalid" {path, source}.
cards::Relationships read_relationship_projection(const std::filesystem::path& path);
std::vector<HydratedArtifactManifest> read_artifact_inventory_projection(const std::filesystem::path& path);
AliasRecord read_alias_projection(const std::filesystem::path& path);

// The card document, read as the others, then its apiVersion ("expected
// apiVersion velk/v1, got <value>") and its spec for its kind, whose
// refusals are "hydrated bundle YAML is invalid" as well.
cards::Card read_card_document(const std::filesystem::path& path);

}  // namespace velk::client
