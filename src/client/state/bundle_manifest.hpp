#pragma once

// The records of a hydrated bundle's `metadata.yaml` and of its artifact
// inventories, as the bundle is read back. Every text member takes any
// scalar as written; counts are plain unsigned integers; members a record
// does not know are skipped with their values.

#include <cstdint>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "client/registry/hydrated_artifact_manifest.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/hydration_mode.hpp"

namespace velk::client {

// The apiVersion of a readable bundle.
inline constexpr std::string_view kHydratedBundleApiVersion = "velk/hydrated-bundle/v1";

// One card of a bundle: its reference, the bundle-relative paths of its
// card document, relationship projection and artifact inventory, its
// artifacts and its aliases.
struct HydratedCardManifest {
  std::vector<std::string> aliases;
  spec::CardRef card_ref;
  std::string card_path;
  std::string relationships_path;
  std::string artifact_inventory_path;
  std::vector<HydratedArtifactManifest> artifacts;
};

const record::RecordSpec& describe(record::Tag<HydratedCardManifest>);

// The whole of `metadata.yaml`; every member is required.
struct HydratedBundleManifest {
  std::string api_version;
  spec::HydrationMode hydration = spec::HydrationMode::Complete;
  spec::CardRef root;
  std::vector<HydratedCardManifest> cards;
  std::uint64_t card_count = 0;
  std::uint64_t artifact_count = 0;
  std::uint64_t downloaded_artifact_count = 0;
};

const record::RecordSpec& describe(record::Tag<HydratedBundleManifest>);

// "metadata" or "complete", also as a local tag over a null content.
struct HydrationModeCodec {
  static spec::HydrationMode read(record::Source& source);
  static void write(record::Sink& sink, spec::HydrationMode mode);
};

// An artifact entry as a bundle holds it: unknown members skipped and
// `size_bytes` a plain unsigned integer (one beyond the signed 64-bit range
// of the record is refused as an invalid value).
// Written as the registry's record writes it.
struct BundleArtifactCodec {
  static HydratedArtifactManifest read(record::Source& source);
  static void write(record::Sink& sink, const HydratedArtifactManifest& artifact) {
    record::Codec<HydratedArtifactManifest>::write(sink, artifact);
  }
};

using BundleArtifactListCodec = record::ListCodec<BundleArtifactCodec>;

}  // namespace velk::client
