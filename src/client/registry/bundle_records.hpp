#pragma once

// The records of a hydrated bundle's `metadata.yaml`, declared once: the
// bundle writer writes them and the hydrated state reads them back through
// the same describe(). Read, every text member takes any scalar as written;
// counts are plain unsigned integers; members a record does not know are
// skipped with their values.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/record.hpp"
#include "client/registry/hydrated_artifact_manifest.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/hydration_mode.hpp"

namespace velk::client {

// The manifest at the root of a hydrated bundle, and the apiVersion it names.
inline constexpr std::string_view kBundleManifestName = "metadata.yaml";
inline constexpr std::string_view kBundleApiVersion = "velk/hydrated-bundle/v1";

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

// The whole of `metadata.yaml`, members written in this order; every member
// is required.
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

// "metadata" or "complete", also read as a local tag over a null content.
struct HydrationModeCodec {
  static spec::HydrationMode read(record::Source& source);
  static void write(record::Sink& sink, spec::HydrationMode mode);
};

}  // namespace velk::client
