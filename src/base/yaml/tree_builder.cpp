#include "base/yaml/tree_builder.hpp"

#include "base/yaml/yaml_error.hpp"

namespace velk::yaml {
namespace {

constexpr const char* kRecursionLimitExceeded = "recursion limit exceeded";
constexpr const char* kRepetitionLimitExceeded = "repetition limit exceeded";
// Room a collection takes at its first node: most collections of a card
// hold fewer, so they never grow.
constexpr std::size_t kFirstRoom = 8;

// The place of a collection's next node.
template <typename Nodes>
typename Nodes::value_type& next_place(Nodes& nodes) {
  if (nodes.empty()) nodes.reserve(kFirstRoom);
  return nodes.emplace_back();
}

}  // namespace

void TreeBuilder::scalar(std::string_view tag, Mark mark, std::string_view text, ScalarStyle style) {
  Node& node = next_node();
  count_node();
  node.tag = tag;
  node.mark = mark;
  node.text = text;
  node.style = style;
  node.cut = false;
  begun_ = nullptr;
  finished_node();
}

void TreeBuilder::start_collection(NodeKind kind, std::string_view tag, Mark mark) {
  Node& node = next_node();
  if (depth() + 1 > kMaxDepth) throw YamlError(kRecursionLimitExceeded, mark);
  count_node();
  node.kind = kind;
  node.tag = tag;
  node.mark = mark;
  begun_ = nullptr;
  open_.push_back(OpenCollection{&node});
}

void TreeBuilder::end_collection() {
  open_.back().node->cut = false;
  open_.pop_back();
  finished_node();
}

void TreeBuilder::start_alias() {
  next_node();
  if (++jumps_ > budget_) throw YamlError(kRepetitionLimitExceeded);
  ++expanding_;
}

void TreeBuilder::end_alias() { --expanding_; }

void TreeBuilder::finish() {
  for (std::size_t i = 0; i < open_.size(); ++i) {
    Node& collection = *open_[i].node;
    if (!collection.is_mapping()) continue;
    // The open node above a mapping is its key or its value.
    const bool holds_open_node = i + 1 < open_.size();
    if (holds_open_node != open_[i].value_next) collection.entries.back().value.cut = true;
  }
}

Node& TreeBuilder::next_node() {
  if (begun_ != nullptr) return *begun_;
  if (open_.empty()) {
    begun_ = &root_;
    started_ = true;
  } else if (OpenCollection& parent = open_.back(); parent.node->is_sequence()) {
    begun_ = &next_place(parent.node->items);
  } else if (parent.value_next) {
    begun_ = &parent.node->entries.back().value;
  } else {
    begun_ = &next_place(parent.node->entries).key;
  }
  begun_->cut = true;
  return *begun_;
}

void TreeBuilder::finished_node() {
  if (!open_.empty() && open_.back().node->is_mapping()) open_.back().value_next = !open_.back().value_next;
}

void TreeBuilder::count_node() {
  if (expanding_ > 0 && ++expanded_nodes_ > budget_) throw YamlError(kRepetitionLimitExceeded);
}

}  // namespace velk::yaml
