#pragma once

// One artifact of a hydrated card, as a hydrated bundle holds it in its
// manifest and in each card's artifact inventory.

#include <cstdint>
#include <optional>
#include <string>

#include "base/record/record.hpp"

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

// Written: every member in this order, content_type and local_path as null
// when absent. Read: unknown members skipped, `size_bytes` a plain unsigned
// integer (one beyond the signed 64-bit range is refused as an invalid
// value).
const record::RecordSpec& describe(record::Tag<HydratedArtifactManifest>);

}  // namespace velk::client
