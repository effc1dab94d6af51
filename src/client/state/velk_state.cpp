#include "client/state/velk_state.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "base/failure/read_error.hpp"
#include "client/error/client_error.hpp"
#include "client/state/bundle_error.hpp"
#include "client/state/bundle_paths.hpp"
#include "client/state/bundle_yaml.hpp"
#include "client/state/hydrated_graph.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

namespace {

namespace fs = std::filesystem;

// Presence and kind of `metadata.yaml`, its last link not followed.
void check_metadata_entry(const fs::path& metadata) {
  struct stat info {};
  if (::lstat(metadata.c_str(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT) throw unhydrated_artifact_error(metadata, "hydrated bundle metadata.yaml is absent");
    throw invalid_state_bundle_error("hydrated bundle metadata.yaml cannot be read",
                                     Json{{"path", path_json_text(metadata)}, {"source", os_error_text(error)}});
  }
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    throw unhydrated_artifact_error(metadata, "hydrated bundle metadata.yaml is not a regular file");
  }
}

HydratedBundleManifest read_manifest(const fs::path& file) {
  const std::string bytes = read_bundle_yaml_bytes(file);
  try {
    return read_bundle_manifest_yaml(bytes);
  } catch (const ReadError& error) {
    throw invalid_state_bundle_error("hydrated bundle YAML is invalid",
                                     Json{{"path", path_json_text(file)}, {"source", error.what()}});
  }
}

void check_manifest(const fs::path& path, const HydratedBundleManifest& manifest) {
  if (manifest.api_version != kBundleApiVersion) {
    throw invalid_state_bundle_error("unsupported hydrated bundle apiVersion",
                                     Json{{"path", path_json_text(path)}, {"api_version", manifest.api_version}});
  }
  if (manifest.hydration == spec::HydrationMode::Metadata) {
    throw unhydrated_artifact_error(path, "hydrated bundle contains metadata only and cannot be used as runtime state");
  }
  std::uint64_t artifacts = 0;
  for (const HydratedCardManifest& card : manifest.cards) artifacts += card.artifacts.size();
  const std::uint64_t cards = manifest.cards.size();
  if (cards == 0 || manifest.card_count != cards || manifest.artifact_count != artifacts ||
      manifest.downloaded_artifact_count != manifest.artifact_count) {
    throw invalid_state_bundle_error("hydrated bundle manifest counts are inconsistent",
                                     Json{{"path", path_json_text(path)},
                                          {"card_count", manifest.card_count},
                                          {"actual_card_count", cards},
                                          {"artifact_count", manifest.artifact_count},
                                          {"downloaded_artifact_count", manifest.downloaded_artifact_count}});
  }
  if (manifest.root.kind != spec::CardKind::Service) {
    throw invalid_state_bundle_error("hydrated bundle root must be a Service Card",
                                     Json{{"root", spec::card_ref_to_json_value(manifest.root)}});
  }
  if (!manifest.root.space || !manifest.root.uid) {
    throw invalid_state_bundle_error("hydrated bundle root must have an exact space and UID",
                                     Json{{"root", spec::card_ref_to_json_value(manifest.root)}});
  }
}

}  // namespace

std::optional<VelkClient> PlatformClientCell::get() const {
  const std::lock_guard lock(mutex_);
  return client_;
}

VelkClient PlatformClientCell::set_once(VelkClient client) {
  const std::lock_guard lock(mutex_);
  if (!client_) client_ = std::move(client);
  return *client_;
}

VelkState open_hydrated_bundle(const fs::path& path) {
  const fs::path root = canonical_bundle_root(path);
  check_metadata_entry(root / kBundleManifestName);
  const fs::path file = resolve_bundle_file(root, kBundleManifestName);
  HydratedBundleManifest manifest = read_manifest(file);
  check_manifest(path, manifest);
  HydratedStateIndex index = validate_hydrated_graph(root, std::move(manifest));
  return VelkState{
      .index = std::make_shared<const HydratedStateIndex>(std::move(index)),
      .phase = std::make_shared<GandrelPhaseCell>(),
      .client = std::make_shared<PlatformClientCell>(),
  };
}

VelkClient state_platform_client(const VelkState& state, const EnvSource& env) {
  if (std::optional<VelkClient> held = state.client->get()) return std::move(*held);
  try {
    return state.client->set_once(ambient_client(env));
  } catch (const ClientError& error) {
    throw error.to_velk_error();
  }
}

}  // namespace velk::client
