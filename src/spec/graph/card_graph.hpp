#pragma once

#include <vector>

#include "spec/identity/card_ref.hpp"

namespace velk::spec {

// One reference from the card `from` to the card `to`, both nodes of the
// graph: `from` depends on `to`.
struct CardEdge {
  CardRef from;
  CardRef to;
  friend bool operator==(const CardEdge&, const CardEdge&) = default;
};

// The cards of one registration and their sibling references. Nodes keep
// the order of the set, edges the order in which they were first met.
struct CardGraph {
  std::vector<CardRef> nodes;
  std::vector<CardEdge> edges;
  friend bool operator==(const CardGraph&, const CardGraph&) = default;
};

}  // namespace velk::spec
