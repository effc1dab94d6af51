#pragma once

#include <vector>

#include "spec/graph/card_graph.hpp"

namespace velk::spec {

// The nodes in dependency order (every card after the cards it references),
// the smallest ready card by CardKey first; the edges kept in their order.
// Throws GraphError: EmptySubmissionSet, or DependencyCycle with the cards
// left unordered, sorted by CardKey.
CardGraph order_topologically(const std::vector<CardRef>& nodes, std::vector<CardEdge> edges);

// The one card nothing references, or the one Service among several such
// cards. Throws GraphError: EmptySubmissionSet, or MultipleRoots with every
// candidate sorted by CardKey.
CardRef select_root(const CardGraph& graph);

// The graph with its root moved to the end of its nodes. Throws as
// select_root.
CardGraph place_root_last(CardGraph graph);

}  // namespace velk::spec
