#pragma once

#include <cstddef>
#include <vector>

#include "loader/card_file.hpp"
#include "loader/card_submission.hpp"
#include "loader/loader_diagnostic.hpp"
#include "spec/graph/graph_error.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::loader {

// The order in which the cards are submitted, as positions into the card
// list (`submissions` and `cards` side by side, one per card): every card
// after the cards it references, ready cards by identity (kind, space,
// name, version), the bundle's root last. Runs the card graph's operations
// in turn: prepare, build the graph, order it, select the root, check the
// Service composition, place the root last. The specs are decoded for the
// graph on up to `threads` threads (0: one per core). Throws LoaderFailure
// with one diagnostic for the first failure (graph_error_diagnostic).
std::vector<std::size_t> order_submissions(const std::vector<CardSubmission>& submissions,
                                           const std::vector<LoadedCard>& cards, std::size_t threads = 0);

// The diagnostic of a graph failure: its code and details (a cycle, a
// Service component of a peer-only kind, an unbound Verifier peer; every
// other failure VELK_LOADER_400_INVALID_ENVELOPE with {"graph_error": text})
// and the file of the card it is about (the first card of a cycle, the
// Service, the peer) when `nodes` (one per card) names it; "<loader>"
// otherwise.
LoaderDiagnostic graph_error_diagnostic(const spec::GraphError& error, const std::vector<LoadedCard>& cards,
                                        const std::vector<spec::CardRef>* nodes);

}  // namespace velk::loader
