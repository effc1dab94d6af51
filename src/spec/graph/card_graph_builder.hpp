#pragma once

#include <functional>
#include <vector>

#include "base/value/json.hpp"
#include "spec/graph/card_graph.hpp"
#include "spec/graph/card_submission.hpp"
#include "spec/graph/spec_refs.hpp"

namespace velk::spec {

// Decodes one card's spec for its kind and lists its reference holders in
// walk order. Throws SpecDecodeError when the spec does not decode.
using SpecRefWalker = std::function<std::vector<SpecRefHolder>(CardKind kind, const Json& spec)>;

// The graph of a prepared set: one node per submission, one edge per
// distinct sibling reference to another node of the set. Throws GraphError:
// EmptySubmissionSet (no submission, or one without an identity),
// DuplicateIdentity (first repeated CardKey), InvalidSubmissionSpec (first
// spec that does not decode).
CardGraph collect_card_graph(const std::vector<CardSubmission>& prepared, const SpecRefWalker& walk_spec);

}  // namespace velk::spec
