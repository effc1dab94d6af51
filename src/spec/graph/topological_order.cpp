#include "spec/graph/topological_order.hpp"

#include <algorithm>
#include <functional>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "spec/graph/card_key.hpp"
#include "spec/graph/graph_error.hpp"

namespace velk::spec {
namespace {

void sort_by_key(std::vector<CardRef>& refs) {
  std::stable_sort(refs.begin(), refs.end(),
                   [](const CardRef& left, const CardRef& right) { return card_key(left) < card_key(right); });
}

}  // namespace

CardGraph order_topologically(const std::vector<CardRef>& nodes, std::vector<CardEdge> edges) {
  if (nodes.empty()) throw GraphError::empty_submission_set();

  std::vector<CardKey> keys;
  keys.reserve(nodes.size());
  for (const CardRef& node : nodes) keys.push_back(card_key(node));
  // The last node of each key, the keys themselves held once, in `keys`.
  std::unordered_map<std::reference_wrapper<const CardKey>, std::size_t, CardKeyHash, std::equal_to<CardKey>> position;
  position.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) position.insert_or_assign(std::cref(keys[i]), i);

  std::vector<std::size_t> unresolved(nodes.size(), 0);
  std::vector<std::vector<std::size_t>> dependents(nodes.size());
  for (const CardEdge& edge : edges) {
    const CardKey from_key = card_key(edge.from);
    const CardKey to_key = card_key(edge.to);
    const auto from = position.find(std::cref(from_key));
    const auto to = position.find(std::cref(to_key));
    if (from == position.end() || to == position.end()) continue;
    ++unresolved[from->second];
    dependents[to->second].push_back(from->second);
  }

  // The rank of each node's key among all keys, equal keys sharing one, so
  // that keys are compared once, here.
  std::vector<std::size_t> sorted(nodes.size());
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  std::sort(sorted.begin(), sorted.end(),
            [&keys](std::size_t left, std::size_t right) { return keys[left] < keys[right]; });
  std::vector<std::size_t> rank(nodes.size());
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    rank[sorted[i]] = keys[sorted[i - 1]] == keys[sorted[i]] ? rank[sorted[i - 1]] : i;
  }

  // The ready list as positions of nodes, and beside it the same entries
  // ordered by (key, place in the list): its first entry is the smallest
  // key, met first in the list among equal keys, found without a scan.
  const auto by_key = [&rank](const std::pair<std::size_t, std::size_t>& left,
                              const std::pair<std::size_t, std::size_t>& right) {
    if (rank[left.first] != rank[right.first]) return rank[left.first] < rank[right.first];
    return left.second < right.second;
  };
  std::vector<std::size_t> ready;
  std::set<std::pair<std::size_t, std::size_t>, decltype(by_key)> smallest(by_key);  // (node, place)
  const auto make_ready = [&](std::size_t node) {
    smallest.emplace(node, ready.size());
    ready.push_back(node);
  };
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (unresolved[i] == 0) make_ready(i);
  }

  CardGraph ordered;
  ordered.nodes.reserve(nodes.size());
  while (!ready.empty()) {
    const auto [next, place] = *smallest.begin();
    smallest.erase(smallest.begin());
    // The last entry of the list moves into the place taken.
    const std::size_t last = ready.size() - 1;
    if (place != last) {
      smallest.erase({ready[last], last});
      smallest.emplace(ready[last], place);
      ready[place] = ready[last];
    }
    ready.pop_back();
    ordered.nodes.push_back(nodes[next]);
    for (std::size_t dependent : dependents[next]) {
      if (--unresolved[dependent] == 0) make_ready(dependent);
    }
  }

  if (ordered.nodes.size() != nodes.size()) {
    std::vector<CardRef> blocked;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (unresolved[i] > 0) blocked.push_back(nodes[i]);
    }
    sort_by_key(blocked);
    throw GraphError::dependency_cycle(std::move(blocked));
  }
  ordered.edges = std::move(edges);
  return ordered;
}

CardRef select_root(const CardGraph& graph) {
  if (graph.nodes.empty()) throw GraphError::empty_submission_set();

  std::unordered_set<CardKey, CardKeyHash> referenced;
  referenced.reserve(graph.edges.size());
  for (const CardEdge& edge : graph.edges) referenced.insert(card_key(edge.to));

  std::vector<CardRef> candidates;
  for (const CardRef& node : graph.nodes) {
    if (!referenced.contains(card_key(node))) candidates.push_back(node);
  }
  if (candidates.size() == 1) return candidates.front();

  std::vector<const CardRef*> services;
  for (const CardRef& candidate : candidates) {
    if (candidate.kind == CardKind::Service) services.push_back(&candidate);
  }
  if (services.size() == 1) return *services.front();

  sort_by_key(candidates);
  throw GraphError::multiple_roots(std::move(candidates));
}

CardGraph place_root_last(CardGraph graph) {
  const CardKey root = card_key(select_root(graph));
  const auto place =
      std::find_if(graph.nodes.begin(), graph.nodes.end(), [&](const CardRef& node) { return card_key(node) == root; });
  std::rotate(place, place + 1, graph.nodes.end());
  return graph;
}

}  // namespace velk::spec
