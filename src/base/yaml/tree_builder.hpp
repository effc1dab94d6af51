#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/yaml/node.hpp"

namespace velk::yaml {

// Deepest nesting of sequences and mappings in a document.
inline constexpr std::size_t kMaxDepth = 128;
// Alias expansions, and nodes built by them, allowed per parse event.
inline constexpr std::size_t kExpansionsPerEvent = 100;

// Builds the node tree of one document from its parse events, given one at
// a time in document order. Each node is cut until it is finished, so what
// a failure or the end of the events leaves unfinished stays marked `cut`.
// Throws a YamlError on "recursion limit exceeded" (a collection past
// kMaxDepth) and "repetition limit exceeded" (alias expansions, or nodes
// built inside them, beyond the budget limit_expansions gives), leaving
// the tree as built before the failing event: the node it would have begun
// an empty cut scalar.
class TreeBuilder {
 public:
  // `root` must outlive the builder.
  explicit TreeBuilder(Node& root) : root_(root) {}

  // Alias expansions, and nodes built by them, allowed from here on;
  // none before.
  void limit_expansions(std::size_t budget) { budget_ = budget; }

  void scalar(std::string_view tag, Mark mark, std::string_view text, ScalarStyle style);
  void start_collection(NodeKind kind, std::string_view tag, Mark mark);
  void end_collection();
  // An alias is built by giving its anchor's events again between these.
  void start_alias();
  void end_alias();

  // After the last event of a document cut short: a mapping whose key was
  // read but not its value gets that value as a cut node.
  void finish();
  // Whether any event reached the root.
  bool started() const { return started_; }
  // The collections around the next node.
  std::size_t depth() const { return open_.size(); }

 private:
  struct OpenCollection {
    Node* node;
    bool value_next = false;  // mappings only: the next node is a value
  };

  // The place of the next node, cut until it is finished.
  Node& next_node();
  // The node begun last is finished: its mapping turns to the other half.
  void finished_node();
  void count_node();

  Node& root_;
  std::vector<OpenCollection> open_;
  Node* begun_ = nullptr;  // a place given out and not yet filled
  bool started_ = false;
  std::size_t budget_ = 0;
  std::size_t jumps_ = 0;
  std::size_t expanding_ = 0;  // aliases being expanded around the current node
  std::size_t expanded_nodes_ = 0;
};

}  // namespace velk::yaml
