#include "spec/graph/card_graph_builder.hpp"

#include <map>
#include <set>
#include <utility>

#include "spec/card/spec_decode_error.hpp"
#include "spec/graph/card_key.hpp"
#include "spec/graph/graph_error.hpp"

namespace velk::spec {

CardGraph collect_card_graph(const std::vector<CardSubmission>& prepared, const SpecRefWalker& walk_spec) {
  if (prepared.empty()) throw GraphError::empty_submission_set();

  CardGraph graph;
  for (const CardSubmission& submission : prepared) {
    std::optional<CardRef> identity = submission_card_ref(submission);
    if (!identity) throw GraphError::empty_submission_set();
    graph.nodes.push_back(std::move(*identity));
  }

  std::map<CardKey, CardRef> index;
  for (const CardRef& node : graph.nodes) {
    const auto [place, inserted] = index.emplace(card_key(node), node);
    if (!inserted) throw GraphError::duplicate_identity({place->second, node});
  }

  std::set<std::pair<CardKey, CardKey>> joined;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    std::vector<SpecRefHolder> holders;
    try {
      holders = walk_spec(prepared[i].kind, prepared[i].spec);
    } catch (const SpecDecodeError& error) {
      throw GraphError::invalid_submission_spec(error.what());
    }
    const CardRef& from = graph.nodes[i];
    for (const CardRef& sibling : collect_spec_sibling_refs(holders)) {
      const auto target = index.find(card_key(sibling));
      if (target == index.end()) continue;
      if (joined.emplace(card_key(from), target->first).second) graph.edges.push_back({from, target->second});
    }
  }
  return graph;
}

}  // namespace velk::spec
