#pragma once

// One artifact of a hydrated card, as the artifact lists of a hydrated
// bundle hold it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::client {

struct HydratedArtifactManifest {
  std::string relative_path;
  std::string sha256;
  std::int64_t size_bytes = 0;
  std::optional<std::string> content_type;
  // The artifact's path inside the bundle, when its bytes were downloaded.
  std::optional<std::string> local_path;

  friend bool operator==(const HydratedArtifactManifest&, const HydratedArtifactManifest&) = default;
};

// Every member written, content_type and local_path as null when absent.
const record::RecordSpec& describe(record::Tag<HydratedArtifactManifest>);

// An array of one object per artifact, in list order.
Json hydrated_artifacts_to_json_value(const std::vector<HydratedArtifactManifest>& artifacts);

}  // namespace velk::client
