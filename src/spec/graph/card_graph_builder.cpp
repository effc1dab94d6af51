#include "spec/graph/card_graph_builder.hpp"

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "spec/card/spec_decode_error.hpp"
#include "spec/graph/card_key.hpp"
#include "spec/graph/graph_error.hpp"

namespace velk::spec {
namespace {

// An edge as the positions of its two nodes, for a set of the edges met.
struct EdgePositionsHash {
  std::size_t operator()(const std::pair<std::size_t, std::size_t>& edge) const noexcept {
    return std::hash<std::size_t>()(edge.first * 0x9e3779b97f4a7c15ULL ^ edge.second);
  }
};

}  // namespace

CardGraph collect_card_graph(const std::vector<CardSubmission>& prepared, const SpecRefWalker& walk_spec) {
  if (prepared.empty()) throw GraphError::empty_submission_set();

  CardGraph graph;
  graph.nodes.reserve(prepared.size());
  for (const CardSubmission& submission : prepared) {
    std::optional<CardRef> identity = submission_card_ref(submission);
    if (!identity) throw GraphError::empty_submission_set();
    graph.nodes.push_back(std::move(*identity));
  }

  // The position of the node of each key.
  std::unordered_map<CardKey, std::size_t, CardKeyHash> index;
  index.reserve(graph.nodes.size());
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    const auto [place, inserted] = index.emplace(card_key(graph.nodes[i]), i);
    if (!inserted) throw GraphError::duplicate_identity({graph.nodes[place->second], graph.nodes[i]});
  }

  // The edges as positions first, in the order met, so that the edges of
  // two cards each are made once, into room of their number.
  std::unordered_set<std::pair<std::size_t, std::size_t>, EdgePositionsHash> joined;
  std::vector<std::pair<std::size_t, std::size_t>> edges;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    std::vector<SpecRefHolder> holders;
    try {
      holders = walk_spec(prepared[i].kind, prepared[i].spec);
    } catch (const SpecDecodeError& error) {
      throw GraphError::invalid_submission_spec(error.what());
    }
    for (const CardRef& sibling : collect_spec_sibling_refs(holders)) {
      const auto target = index.find(card_key(sibling));
      if (target == index.end()) continue;
      if (joined.emplace(i, target->second).second) edges.emplace_back(i, target->second);
    }
  }
  graph.edges.reserve(edges.size());
  for (const auto& [from, to] : edges) graph.edges.push_back({graph.nodes[from], graph.nodes[to]});
  return graph;
}

}  // namespace velk::spec
