#pragma once

// What a hydration did, and its JSON form.

#include <cstdint>
#include <filesystem>

#include "base/record/record.hpp"
#include "client/registry/hydration_graph.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

struct HydrationSummary {
  spec::CardRef root;
  HydrationMode mode = HydrationMode::Complete;
  std::filesystem::path destination;  // as given
  std::uint64_t card_count = 0;
  std::uint64_t artifact_count = 0;
  std::uint64_t downloaded_artifact_count = 0;
};

// Written only: {"root", "destination", "mode" (hydration_mode_name),
// "card_count", "artifact_count", "downloaded_artifact_count"}. A destination
// that is not UTF-8 fails the write with WriteError ("path contains invalid
// UTF-8 characters").
const record::RecordSpec& describe(record::Tag<HydrationSummary>);

}  // namespace velk::client
