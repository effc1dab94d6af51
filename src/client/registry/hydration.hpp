#pragma once

// Hydration: a registered card and every card it reaches, published as one
// bundle directory that the hydrated state opens offline.

#include <filesystem>

#include "base/runtime/task.hpp"
#include "client/registry/hydration_graph.hpp"
#include "client/registry/hydration_summary.hpp"
#include "client/velk_client.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/card_selector.hpp"

namespace velk::client {

// Walks the graph (nothing on disk yet), prepares the destination, writes
// the bundle into a staging directory beside it and publishes it in one
// rename. A failure after the staging directory exists removes it and
// leaves the destination as it was. Throws VelkError, or RegistryError for
// the registry's own failures (raised as their platform errors).
runtime::Task<HydrationSummary> hydrate_card_graph(VelkClient client, spec::CardSelector root,
                                                   std::filesystem::path destination, HydrationMode mode);

}  // namespace velk::client
