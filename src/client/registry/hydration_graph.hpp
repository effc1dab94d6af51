#pragma once

// The card graph a hydration gathers before it writes anything: the root and
// every card its typed outbound relationships reach, each fetched and listed
// once, with the aliases it was reached under.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime/task.hpp"
#include "cards/card.hpp"
#include "client/registry/registry_reads.hpp"
#include "client/registry/stored_artifact_records.hpp"
#include "client/velk_client.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/card_selector.hpp"
#include "spec/identity/hydration_mode.hpp"

namespace velk::client {

// The card model's download mode (complete: payloads downloaded and
// verified; metadata: documents only), the one the bundle's manifest records.
using HydrationMode = spec::HydrationMode;

// "complete" or "metadata".
std::string_view hydration_mode_name(HydrationMode mode);

// One card of the graph.
struct HydrationNode {
  cards::Card card;               // the envelope as the registry returned it
  spec::CardRef ref;              // its resolved exact reference
  std::set<std::string> aliases;  // byte-wise ordered; never empty after a walk
  std::vector<StoredArtifactEntry> artifacts;
};

struct HydrationGraph {
  spec::CardRef root;
  std::vector<HydrationNode> nodes;  // byte-wise by card key (fmt_card_ref)
};

// Resolves the root (a name without version to its latest exact reference),
// then walks the typed outbound relationships depth first, the last listed
// first. Every card is fetched and its artifacts listed once; its identity
// must match the relationship's reference, UID included. Throws the
// registry reads' failures, the alias errors of bundle_alias.hpp and
// hydration_card_error with "card relationship graph contains a cycle",
// "hydration requires UID-bearing relationship references", "related Card
// response did not match its exact reference" or "server returned untyped
// outbound relationships; graph closure is unsafe".
runtime::Task<HydrationGraph> walk_hydration_graph(const VelkClient& client, const spec::CardSelector& root);

}  // namespace velk::client
