#include "python/state/artifact_trust.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "client/registry/artifact_submission.hpp"
#include "client/state/state_lookups.hpp"
#include "python/state/hydration_errors.hpp"

namespace velk::python {

std::string hydrated_artifact_manifest_hash(const client::HydratedStateIndex& index, const std::string& key) {
  std::vector<loader::ArtifactManifestEntry> entries;
  client::ArtifactCursor cursor(client::state_artifacts_by_key(index, key));
  while (std::optional<client::ArtifactDescriptor> artifact = client::next_artifact_descriptor(cursor)) {
    entries.push_back({std::move(artifact->relative_path), std::move(artifact->sha256), artifact->size_bytes,
                       std::move(artifact->content_type)});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& left, const auto& right) { return left.relative_path < right.relative_path; });
  return client::artifact_manifest_hash(entries);
}

void check_model_artifact_trust(const client::HydratedStateIndex& index, const StateOverrides& overrides) {
  for (const auto& [key, envelope] : index.envelopes_by_key) {
    if (envelope.kind != spec::CardKind::Model) continue;
    if (!std::holds_alternative<spec::BoxedSpec<spec::ModelSpec>>(envelope.spec)) {
      throw card_hydration_error(index, key, "artifact_trust", "model Card has an invalid spec");
    }
    if (client::state_artifacts_by_key(index, key).empty()) {
      throw card_hydration_error(index, key, "artifact_trust", "executable model has no artifact manifest");
    }
    const std::string computed = hydrated_artifact_manifest_hash(index, key);
    const auto trusted = overrides.trusted_hashes.find(key);
    if (trusted == overrides.trusted_hashes.end()) {
      throw card_hydration_error(index, key, "artifact_trust",
                                 "executable model requires an exact trusted artifact manifest hash");
    }
    if (trusted->second != computed) {
      throw card_hydration_error(index, key, "artifact_trust", "trusted artifact manifest hash does not match");
    }
  }
}

}  // namespace velk::python
