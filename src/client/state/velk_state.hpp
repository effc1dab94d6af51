#pragma once

// The native part of a VelkState: an opened, validated hydrated bundle.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "client/home/env_source.hpp"
#include "client/state/gandrel_phase.hpp"
#include "client/state/state_index.hpp"
#include "client/velk_client.hpp"

namespace velk::client {

// The state's platform client, written once.
class PlatformClientCell {
 public:
  std::optional<VelkClient> get() const;
  // Stores `client` unless a client is held already; returns the held one.
  VelkClient set_once(VelkClient client);

 private:
  mutable std::mutex mutex_;
  std::optional<VelkClient> client_;
};

// Copies share all three parts.
struct VelkState {
  std::shared_ptr<const HydratedStateIndex> index;
  std::shared_ptr<GandrelPhaseCell> phase;
  std::shared_ptr<PlatformClientCell> client;
};

// Opens the bundle directory `path` offline, in this order: the canonical
// root (canonical_bundle_root); `metadata.yaml` present
// (VELK_SDK_400_UNHYDRATED_ARTIFACT "hydrated bundle metadata.yaml is
// absent" {path}; other failures "hydrated bundle metadata.yaml cannot be
// read" {path, source}) and a file or a link (UNHYDRATED_ARTIFACT
// "hydrated bundle metadata.yaml is not a regular file"); resolved as a
// bundle file; read and parsed ("hydrated bundle YAML is invalid" {path,
// source}); apiVersion "velk/hydrated-bundle/v1" ("unsupported hydrated
// bundle apiVersion" {path, api_version}); a complete hydration
// (UNHYDRATED_ARTIFACT "hydrated bundle contains metadata only and cannot
// be used as runtime state"); consistent counts ("hydrated bundle manifest
// counts are inconsistent" {path, card_count, actual_card_count,
// artifact_count, downloaded_artifact_count}); a Service root ("hydrated
// bundle root must be a Service Card" {root}) with a space and a uid
// ("hydrated bundle root must have an exact space and UID" {root}); then
// validate_hydrated_graph. Every failure is a thrown VelkError; nothing of
// the bundle is kept.
VelkState open_hydrated_bundle(const std::filesystem::path& path);

// The state's platform client: the one its cell holds, else a client built
// from `env` and the configuration home (ambient_client), stored unless
// another was stored meanwhile. A build failure is thrown as its VelkError
// and nothing is kept.
VelkClient state_platform_client(const VelkState& state, const EnvSource& env = EnvSource::process());

}  // namespace velk::client
