#pragma once

#include <cstddef>
#include <vector>

#include "base/yaml/node.hpp"
#include "base/yaml/recorded_event.hpp"

namespace velk::yaml {

// Deepest nesting of sequences and mappings in a document.
inline constexpr std::size_t kMaxDepth = 128;
// Alias expansions, and nodes built by them, allowed per parse event.
inline constexpr std::size_t kExpansionsPerEvent = 100;

// Builds the node tree of one document from its events, in document order.
// An alias is built again from its anchor's events, so an anchor costs
// nothing until it is used.
class TreeBuilder {
 public:
  explicit TreeBuilder(const RecordedEvents& recorded);

  // Builds the document's node into `root`. Throws a YamlError on
  // "recursion limit exceeded" and "repetition limit exceeded", leaving in
  // `root` what was built before the failing event. Nodes the events or
  // such a failure leave unfinished (a document cut short) are marked
  // `cut`.
  void build(Node& root);

 private:
  // Builds the node whose first event is at `position` into `out`; gives
  // the position after it. `depth` counts the collections around it.
  std::size_t build_node(std::size_t position, std::size_t depth, Node& out);
  void count_node();

  const std::vector<RecordedEvent>& events_;
  const RecordedEvents& recorded_;
  std::size_t budget_;
  std::size_t jumps_ = 0;
  std::size_t expanding_ = 0;  // aliases being expanded around the current node
  std::size_t expanded_nodes_ = 0;
};

}  // namespace velk::yaml
