#include "client/state/hydrated_card.hpp"

#include <utility>

#include "client/state/bundle_error.hpp"
#include "client/state/bundle_paths.hpp"
#include "client/state/bundle_yaml.hpp"
#include "client/state/hydrated_card_identity.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

namespace {

namespace fs = std::filesystem;

// The canonical artifact directory of a card with artifacts, every payload
// checked to lie exactly where its relative path puts it.
fs::path artifact_directory(const fs::path& bundle_root, const fs::path& card_path,
                            const std::vector<HydratedArtifact>& artifacts) {
  if (!card_path.has_parent_path()) {
    throw invalid_state_bundle_error("hydrated Card path has no parent directory",
                                     Json{{"path", path_json_text(card_path)}});
  }
  const std::string relative = hydrated::bundle_relative_path(bundle_root, card_path.parent_path() / "artifacts");
  fs::path directory = resolve_artifact_directory(bundle_root, relative);
  for (const HydratedArtifact& artifact : artifacts) {
    if (artifact.local_path != directory / artifact.relative_path) {
      throw invalid_state_bundle_error("hydrated artifact payload is outside its Card artifact directory",
                                       Json{{"relative_path", artifact.relative_path},
                                            {"local_path", path_json_text(artifact.local_path)},
                                            {"artifact_dir", path_json_text(directory)}});
    }
  }
  return directory;
}

void check_alias_projection(const fs::path& bundle_root, const std::string& alias, const spec::CardRef& card_ref,
                            const std::string& card_path) {
  check_alias_safe(alias);
  const fs::path alias_path = resolve_bundle_file(bundle_root, "aliases/" + alias + ".yaml");
  const AliasRecord record = read_alias_projection(alias_path);
  if (record.alias != alias || record.card_ref != card_ref || record.card_path != card_path) {
    throw invalid_state_bundle_error("hydrated alias projection does not match its Card manifest",
                                     Json{{"alias", alias},
                                          {"alias_path", path_json_text(alias_path)},
                                          {"card_ref", spec::card_ref_to_json_value(card_ref)}});
  }
}

}  // namespace

HydratedCard load_hydrated_card(const fs::path& bundle_root, const HydratedCardManifest& entry) {
  const fs::path card_path = resolve_bundle_file(bundle_root, entry.card_path);
  const fs::path relationships_path = resolve_bundle_file(bundle_root, entry.relationships_path);
  const fs::path inventory_path = resolve_bundle_file(bundle_root, entry.artifact_inventory_path);

  cards::Card envelope = read_card_document(card_path);
  const cards::Relationships relationships = read_relationship_projection(relationships_path);
  const std::vector<HydratedArtifactManifest> inventory = read_artifact_inventory_projection(inventory_path);

  if (relationships != envelope.relationships) {
    throw invalid_state_bundle_error(
        "hydrated relationship projection does not match its Card envelope",
        Json{{"card_path", path_json_text(card_path)}, {"relationships_path", path_json_text(relationships_path)}});
  }
  if (inventory != entry.artifacts) {
    throw invalid_state_bundle_error(
        "hydrated artifact inventory projection does not match its manifest",
        Json{{"card_path", path_json_text(card_path)}, {"inventory_path", path_json_text(inventory_path)}});
  }
  spec::CardRef card_ref = hydrated_card_ref(envelope, card_path);
  if (card_ref != entry.card_ref) {
    throw invalid_state_bundle_error("hydrated Card envelope does not match its manifest CardRef",
                                     Json{{"card_path", path_json_text(card_path)},
                                          {"manifest_card_ref", spec::card_ref_to_json_value(entry.card_ref)},
                                          {"actual_card_ref", spec::card_ref_to_json_value(card_ref)}});
  }

  std::vector<HydratedArtifact> artifacts;
  artifacts.reserve(entry.artifacts.size());
  for (const HydratedArtifactManifest& artifact : entry.artifacts) {
    artifacts.push_back(verify_hydrated_artifact(bundle_root, artifact));
  }
  std::optional<fs::path> artifact_dir;
  if (!artifacts.empty()) artifact_dir = artifact_directory(bundle_root, card_path, artifacts);

  for (const std::string& alias : entry.aliases) check_alias_projection(bundle_root, alias, card_ref, entry.card_path);

  std::string key = card_ref_key(card_ref);
  return HydratedCard{
      .envelope = std::move(envelope),
      .key = std::move(key),
      .card_ref = std::move(card_ref),
      .aliases = entry.aliases,
      .artifacts = std::move(artifacts),
      .artifact_dir = std::move(artifact_dir),
  };
}

}  // namespace velk::client
