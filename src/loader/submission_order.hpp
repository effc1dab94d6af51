#pragma once

#include <cstddef>
#include <vector>

#include "loader/loader_diagnostic.hpp"
#include "loader/workspace_loader.hpp"
#include "spec/graph/graph_error.hpp"
#include "spec/graph/spec_refs.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::loader {

// The order in which the cards are submitted, as positions into the card
// list (`cards` and `reference_holders` side by side, one per card: the
// card and its file, the reference holders of its typed spec): every card
// after the cards it references, ready cards by identity (kind, space, name,
// version), the bundle's root last. Runs the card graph's operations in
// turn: prepare, build the graph, order it, place the root last, check the
// Service composition. Throws LoaderFailure with one diagnostic for the
// first failure (graph_error_diagnostic).
std::vector<std::size_t> order_submissions(const std::vector<WorkspaceEntry>& cards,
                                           std::vector<std::vector<spec::SpecRefHolder>> reference_holders);

// The diagnostic of a graph failure: its code and details (a cycle, a
// Service component of a peer-only kind, an unbound Verifier peer; every
// other failure VELK_LOADER_400_INVALID_ENVELOPE with {"graph_error": text})
// and the file of the card it is about (the first card of a cycle, the
// Service, the peer) when `nodes` (one per card, beside `cards`) names it;
// "<loader>" otherwise.
LoaderDiagnostic graph_error_diagnostic(const spec::GraphError& error, const std::vector<WorkspaceEntry>& cards,
                                        const std::vector<spec::CardRef>* nodes);

}  // namespace velk::loader
