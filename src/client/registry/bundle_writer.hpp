#pragma once

// The hydrated bundle on disk, written from a walked card graph into a
// staging directory (the bundle root while writing):
//
//   metadata.yaml                              the bundle manifest
//   cards/<primary alias>/card.yaml            the card envelope
//   cards/<primary alias>/relationships.yaml   its relationships
//   cards/<primary alias>/artifacts.yaml       its artifact inventory
//   cards/<primary alias>/artifacts/<path>     a payload (complete mode)
//   aliases/<alias>.yaml                       one per alias of every card
//
// A card's primary alias is its byte-wise smallest. Paths recorded in the
// documents are relative to the bundle root with '/' separators.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "base/runtime/task.hpp"
#include "client/registry/download_progress.hpp"
#include "client/registry/hydration_graph.hpp"
#include "client/velk_client.hpp"

namespace velk::client {

struct BundleCounts {
  std::uint64_t card_count = 0;
  std::uint64_t artifact_count = 0;             // inventory entries over all cards
  std::uint64_t downloaded_artifact_count = 0;  // payloads downloaded and verified
};

// Writes the bundle card by card in the graph's order; in complete mode each
// payload is downloaded (download_artifact) on `display`, one at a time. Throws the errors of
// the confinement checks (bundle_alias.hpp, bundle_path.hpp, bundle_files.hpp),
// hydration_card_error "hydrated Card has no bundle alias", "complete
// hydration is missing its download display", "artifact path escaped
// hydration staging" and "artifact-bearing Card is missing its UID", and
// RegistryError for file and download failures. A failure stops the writing at once; the
// caller removes the staging directory.
runtime::Task<BundleCounts> write_hydrated_bundle(const HydrationGraph& graph, const std::filesystem::path& staging,
                                                  HydrationMode mode, const VelkClient& client,
                                                  const std::shared_ptr<DownloadDisplay>& display);

}  // namespace velk::client
