#include "base/yaml/tree_builder.hpp"

#include <algorithm>
#include <utility>

#include "base/yaml/yaml_error.hpp"

namespace velk::yaml {
namespace {

constexpr const char* kRecursionLimitExceeded = "recursion limit exceeded";
constexpr const char* kRepetitionLimitExceeded = "repetition limit exceeded";

std::size_t height_of(const Node& node) {
  std::size_t below = 0;
  for (const Node& item : node.items) below = std::max(below, height_of(item));
  for (const MappingEntry& entry : node.entries) {
    below = std::max({below, height_of(entry.key), height_of(entry.value)});
  }
  return node.is_scalar() ? 0 : below + 1;
}

// The first collection, in document order, that lies `level` levels down
// (1 is the node itself).
const Node* collection_at_level(const Node& node, std::size_t level) {
  if (node.is_scalar()) return nullptr;
  if (level == 1) return &node;
  for (const Node& item : node.items) {
    if (const Node* found = collection_at_level(item, level - 1)) return found;
  }
  for (const MappingEntry& entry : node.entries) {
    if (const Node* found = collection_at_level(entry.key, level - 1)) return found;
    if (const Node* found = collection_at_level(entry.value, level - 1)) return found;
  }
  return nullptr;
}

}  // namespace

TreeBuilder::TreeBuilder(std::size_t event_count, Mark empty_document_mark)
    : expansion_budget_(kExpansionsPerEvent * event_count),
      empty_document_mark_(empty_document_mark) {}

void TreeBuilder::add(const RecordedEvent& event) {
  switch (event.type) {
    case RecordedEvent::Type::kScalar: {
      Node node;
      node.tag = event.tag;
      node.mark = event.mark;
      node.text = event.text;
      node.style = event.style;
      ++nodes_;
      if (!event.anchor.empty()) define_anchor(event.anchor, node, 0, 1);
      attach(std::move(node));
      break;
    }
    case RecordedEvent::Type::kSequenceStart: open(event, NodeKind::kSequence); break;
    case RecordedEvent::Type::kMappingStart: open(event, NodeKind::kMapping); break;
    case RecordedEvent::Type::kSequenceEnd:
    case RecordedEvent::Type::kMappingEnd: close(); break;
    case RecordedEvent::Type::kAlias: expand_alias(event); break;
  }
}

void TreeBuilder::open(const RecordedEvent& event, NodeKind kind) {
  if (open_.size() + 1 > kMaxDepth) throw YamlError(kRecursionLimitExceeded, event.mark);
  OpenCollection collection;
  collection.node.kind = kind;
  collection.node.tag = event.tag;
  collection.node.mark = event.mark;
  collection.anchor = event.anchor;
  collection.jumps_at_start = jumps_;
  collection.nodes_at_start = nodes_;
  if (!event.anchor.empty()) {
    Anchored& anchored = anchors_[event.anchor];
    anchored = Anchored{};
    anchored.open = true;
    anchored.mark = event.mark;
  }
  ++nodes_;
  open_.push_back(std::move(collection));
}

void TreeBuilder::close() {
  OpenCollection collection = std::move(open_.back());
  open_.pop_back();
  if (!collection.anchor.empty()) {
    define_anchor(collection.anchor, collection.node, jumps_ - collection.jumps_at_start,
                  nodes_ - collection.nodes_at_start);
  }
  attach(std::move(collection.node));
}

void TreeBuilder::expand_alias(const RecordedEvent& event) {
  const Anchored& anchored = anchors_.at(event.anchor);
  // An alias inside the node its anchor names would repeat that node
  // without end; the nesting limit is what stops it.
  if (anchored.open) throw YamlError(kRecursionLimitExceeded, anchored.mark);
  if (jumps_ + 1 + anchored.jumps > expansion_budget_ ||
      copied_nodes_ + anchored.nodes > expansion_budget_) {
    throw YamlError(kRepetitionLimitExceeded);
  }
  if (open_.size() + anchored.height > kMaxDepth) {
    const Node* too_deep = collection_at_level(anchored.node, kMaxDepth - open_.size() + 1);
    throw YamlError(kRecursionLimitExceeded, too_deep->mark);
  }
  jumps_ += 1 + anchored.jumps;
  copied_nodes_ += anchored.nodes;
  nodes_ += anchored.nodes;
  attach(anchored.node);
}

void TreeBuilder::define_anchor(const std::string& name, const Node& node, std::size_t jumps,
                                std::size_t nodes) {
  Anchored& anchored = anchors_[name];
  anchored.open = false;
  anchored.mark = node.mark;
  anchored.node = node;
  anchored.jumps = jumps;
  anchored.nodes = nodes;
  anchored.height = height_of(node);
}

void TreeBuilder::attach(Node node) {
  if (open_.empty()) {
    root_ = std::move(node);
    return;
  }
  OpenCollection& parent = open_.back();
  if (parent.node.is_sequence()) {
    parent.node.items.push_back(std::move(node));
  } else if (!parent.pending_key) {
    parent.pending_key = std::move(node);
  } else {
    parent.node.entries.push_back(MappingEntry{std::move(*parent.pending_key), std::move(node)});
    parent.pending_key.reset();
  }
}

Node TreeBuilder::finish() {
  while (!open_.empty()) {
    OpenCollection collection = std::move(open_.back());
    open_.pop_back();
    attach(std::move(collection.node));
  }
  if (root_) return std::move(*root_);
  Node empty;
  empty.mark = empty_document_mark_;
  return empty;
}

}  // namespace velk::yaml
