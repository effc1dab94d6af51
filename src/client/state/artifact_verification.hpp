#pragma once

// Proving, offline, that each artifact payload of a hydrated card is the
// one its inventory names: a regular file inside the bundle, of the
// inventoried size and SHA-256 digest. Every refusal is
// VELK_SDK_400_INVALID_STATE_BUNDLE.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "client/registry/hydrated_artifact_manifest.hpp"

namespace velk::client {

// A verified artifact. `sha256` is the inventory's digest text (padded
// standard base64), equal to the computed one; `local_path` is the payload's
// canonical path.
struct HydratedArtifact {
  std::string relative_path;
  std::string sha256;
  std::uint64_t size_bytes = 0;
  std::optional<std::string> content_type;
  std::filesystem::path local_path;

  friend bool operator==(const HydratedArtifact&, const HydratedArtifact&) = default;
};

// The size of the buffer a payload is hashed through.
inline constexpr std::size_t kPayloadReadBytes = 131072;

// Checks one inventory entry, in this order: the relative path's grammar
// ("artifact path is not confined to the hydrated bundle" {relative_path}),
// a local path ("complete hydration is missing an artifact payload path"
// {path: the bundle root}), the payload through resolve_bundle_file, its
// status ("hydrated artifact payload cannot be read" {path, source}), a
// size of zero or more ("hydrated artifact inventory has a negative size"
// {path, size_bytes}), the size ("hydrated artifact payload size does not
// match its inventory" {path, expected_size, actual_size}), then the digest
// ("hydrated artifact payload digest does not match its inventory" {path,
// expected_sha256, actual_sha256}); a payload of the wrong size is never
// read.
HydratedArtifact verify_hydrated_artifact(const std::filesystem::path& bundle_root,
                                          const HydratedArtifactManifest& artifact);

// The padded standard base64 of the payload's SHA-256, read in one pass
// through a buffer of kPayloadReadBytes: "hydrated artifact cannot be
// opened" or "hydrated artifact cannot be read" {path, source}.
std::string artifact_payload_digest(const std::filesystem::path& payload);

}  // namespace velk::client
