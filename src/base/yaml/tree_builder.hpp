#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/yaml/node.hpp"
#include "base/yaml/recorded_event.hpp"

namespace velk::yaml {

// Deepest nesting of sequences and mappings in a document.
inline constexpr std::size_t kMaxDepth = 128;
// Alias expansions (and nodes copied by them) allowed per parse event.
inline constexpr std::size_t kExpansionsPerEvent = 100;

// Builds the node tree of one document from its events, in document order.
// `add` throws a YamlError on "recursion limit exceeded" and "repetition
// limit exceeded" and then leaves the tree as it was before that event, so
// `finish` still gives everything read before the failure.
class TreeBuilder {
 public:
  TreeBuilder(std::size_t event_count, Mark empty_document_mark);

  void add(const RecordedEvent& event);
  // The root, closing collections left open by a failure.
  Node finish();

 private:
  struct OpenCollection {
    Node node;
    std::optional<Node> pending_key;
    std::string anchor;
    std::size_t jumps_at_start = 0;
    std::size_t nodes_at_start = 0;
  };
  struct Anchored {
    bool open = false;  // its collection is still being read
    Mark mark;
    Node node;
    std::size_t jumps = 0;   // expansions inside the node
    std::size_t nodes = 0;   // nodes in the node, itself included
    std::size_t height = 0;  // collection levels in the node
  };

  void open(const RecordedEvent& event, NodeKind kind);
  void close();
  void expand_alias(const RecordedEvent& event);
  void define_anchor(const std::string& name, const Node& node, std::size_t jumps,
                     std::size_t nodes);
  void attach(Node node);

  std::size_t expansion_budget_;
  Mark empty_document_mark_;
  std::vector<OpenCollection> open_;
  std::map<std::string, Anchored> anchors_;
  std::optional<Node> root_;
  std::size_t jumps_ = 0;
  std::size_t nodes_ = 0;
  std::size_t copied_nodes_ = 0;
};

}  // namespace velk::yaml
