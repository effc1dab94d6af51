#include "client/registry/bundle_writer.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/crypto/sha256.hpp"
#include "base/runtime/blocking_call.hpp"
#include "base/text/base64.hpp"
#include "cards/envelope_writer.hpp"
#include "cards/hydrated_card_files.hpp"
#include "client/registry/artifact_download.hpp"
#include "client/registry/bundle_alias.hpp"
#include "client/registry/bundle_alias_record.hpp"
#include "client/registry/bundle_files.hpp"
#include "client/registry/bundle_path.hpp"
#include "client/registry/bundle_records.hpp"
#include "client/registry/hydrated_artifact_manifest.hpp"
#include "client/registry/hydration_card_error.hpp"
#include "client/registry/registry_error.hpp"

namespace velk::client {
namespace {

// One YAML document written on the blocking workers.
template <class T>
runtime::Task<void> write_document(const std::filesystem::path& root, const std::filesystem::path& path,
                                   const T& value) {
  auto write = [root, path, value] { write_bundle_yaml(root, path, value); };
  co_await runtime::blocking_call(std::move(write));
}

HydratedArtifactManifest recorded_entry(const StoredArtifactEntry& entry) {
  return {entry.relative_path, entry.sha256, entry.size_bytes, entry.content_type, std::nullopt};
}

// The download checks the bytes against its own plan; the bundle records
// the inventory's digest and size, which its readers check the payload
// against, so the two must agree. Throws RegistryError (a verification
// failure) when they do not.
void check_payload_matches_entry(const std::filesystem::path& payload, const StoredArtifactEntry& entry) {
  std::ifstream in(payload, std::ios::binary);
  crypto::Sha256 hasher;
  std::uint64_t size = 0;
  std::array<char, 64 * 1024> buffer{};
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
    const auto count = static_cast<std::size_t>(in.gcount());
    hasher.update(std::string_view(buffer.data(), count));
    size += count;
  }
  if (in.bad() || !in.eof()) {
    throw RegistryError(RegistryError::ArtifactMaterialization{path_text(payload) + ": cannot be read"});
  }
  const std::string actual = text::base64_encode(hasher.finish());
  const bool same_size = entry.size_bytes >= 0 && static_cast<std::uint64_t>(entry.size_bytes) == size;
  if (actual != entry.sha256 || !same_size) {
    throw RegistryError(TransferError(TransferError::VerifyFailed{
        entry.sha256, actual, static_cast<std::uint64_t>(std::max<std::int64_t>(entry.size_bytes, 0)), size}));
  }
}

// Writes one card's directory and alias documents; gives its manifest entry.
class CardWriter {
 public:
  CardWriter(const std::filesystem::path& staging, HydrationMode mode, const VelkClient& client,
             const std::shared_ptr<DownloadDisplay>& display, BundleCounts& counts)
      : staging_(staging), mode_(mode), client_(client), display_(display), counts_(counts) {}

  runtime::Task<HydratedCardManifest> write(const HydrationNode& node) {
    if (node.aliases.empty()) throw hydration_card_error("hydrated Card has no bundle alias", node.ref);
    const std::string& primary = *node.aliases.begin();
    check_bundle_alias(primary);
    const std::filesystem::path card_dir = staging_ / "cards" / primary;
    const std::filesystem::path card_file = card_dir / "card.yaml";
    const std::filesystem::path relationships_file = card_dir / "relationships.yaml";
    const std::filesystem::path inventory_file = card_dir / "artifacts.yaml";

    const Json card_value =
        serialize_bundle_document(card_file, [&] { return cards::write_card_envelope_value(node.card); });
    co_await write_document(staging_, card_file, card_value);
    const Json relationships_value = cards::relationships_to_json_value(node.card.relationships);
    co_await write_document(staging_, relationships_file, relationships_value);

    std::vector<HydratedArtifactManifest> artifacts;
    for (const StoredArtifactEntry& entry : node.artifacts) {
      check_artifact_path(entry.relative_path, node.ref);
      HydratedArtifactManifest recorded = recorded_entry(entry);
      if (mode_ == HydrationMode::Complete) {
        const std::filesystem::path target = card_dir / "artifacts" / entry.relative_path;
        co_await download_payload(node, entry, target);
        recorded.local_path = bundle_relative_path(target, staging_);
        ++counts_.downloaded_artifact_count;
      }
      artifacts.push_back(std::move(recorded));
    }
    counts_.artifact_count += artifacts.size();
    co_await write_document(staging_, inventory_file, artifacts);

    const std::string card_path = bundle_relative_path(card_file, staging_);
    for (const std::string& alias : node.aliases) {
      check_bundle_alias(alias);
      const std::filesystem::path alias_file = staging_ / "aliases" / (alias + ".yaml");
      // A named record: GCC frees an aggregate temporary of a co_await's
      // argument list twice.
      const AliasRecord alias_record{alias, node.ref, card_path};
      co_await write_document(staging_, alias_file, alias_record);
    }

    HydratedCardManifest manifest{
        .aliases = {node.aliases.begin(), node.aliases.end()},
        .card_ref = node.ref,
        .card_path = card_path,
        .relationships_path = bundle_relative_path(relationships_file, staging_),
        .artifact_inventory_path = bundle_relative_path(inventory_file, staging_),
        .artifacts = std::move(artifacts),
    };
    co_return manifest;
  }

 private:
  // One payload into `target`, inside the card's artifact directory.
  runtime::Task<void> download_payload(const HydrationNode& node, const StoredArtifactEntry& entry,
                                       const std::filesystem::path& target) {
    if (!display_) throw hydration_card_error("complete hydration is missing its download display", node.ref);
    auto make_parent = [staging = staging_, target] {
      if (!is_inside_bundle(staging, target)) return false;
      create_bundle_directories(staging, target.parent_path());
      return true;
    };
    const bool inside = co_await runtime::blocking_call(std::move(make_parent));
    if (!inside) throw hydration_card_error("artifact path escaped hydration staging", node.ref);
    if (!node.ref.uid) throw hydration_card_error("artifact-bearing Card is missing its UID", node.ref);
    const std::string card_uid = node.ref.uid->text();
    co_await download_artifact(client_, card_uid, entry, target, display_);
    auto verify = [target, entry] { check_payload_matches_entry(target, entry); };
    co_await runtime::blocking_call(std::move(verify));
  }

  const std::filesystem::path& staging_;
  HydrationMode mode_;
  const VelkClient& client_;
  const std::shared_ptr<DownloadDisplay>& display_;
  BundleCounts& counts_;
};

}  // namespace

runtime::Task<BundleCounts> write_hydrated_bundle(const HydrationGraph& graph, const std::filesystem::path& staging,
                                                  HydrationMode mode, const VelkClient& client,
                                                  const std::shared_ptr<DownloadDisplay>& display) {
  BundleCounts counts;
  CardWriter writer(staging, mode, client, display, counts);
  std::vector<HydratedCardManifest> card_manifests;
  for (const HydrationNode& node : graph.nodes) {
    HydratedCardManifest manifest = co_await writer.write(node);
    card_manifests.push_back(std::move(manifest));
  }
  counts.card_count = graph.nodes.size();

  const HydratedBundleManifest bundle{
      .api_version = std::string(kBundleApiVersion),
      .hydration = mode,
      .root = graph.root,
      .cards = std::move(card_manifests),
      .card_count = counts.card_count,
      .artifact_count = counts.artifact_count,
      .downloaded_artifact_count = counts.downloaded_artifact_count,
  };
  const std::filesystem::path manifest_file = staging / kBundleManifestName;
  co_await write_document(staging, manifest_file, bundle);
  co_return counts;
}

}  // namespace velk::client
