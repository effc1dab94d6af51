#include "base/yaml/tree_builder.hpp"

#include "base/yaml/yaml_error.hpp"

namespace velk::yaml {
namespace {

constexpr const char* kRecursionLimitExceeded = "recursion limit exceeded";
constexpr const char* kRepetitionLimitExceeded = "repetition limit exceeded";

}  // namespace

TreeBuilder::TreeBuilder(const RecordedEvents& recorded)
    : events_(recorded.events), recorded_(recorded), budget_(kExpansionsPerEvent * recorded.events.size()) {}

void TreeBuilder::build(Node& root) {
  if (!events_.empty()) build_node(0, 0, root);
}

std::size_t TreeBuilder::build_node(std::size_t position, std::size_t depth, Node& out) {
  // Cut until finished, so a failure thrown on the way leaves it so.
  out.cut = true;
  const RecordedEvent& event = events_[position];
  switch (event.type) {
    case RecordedEvent::Type::kAlias: {
      if (++jumps_ > budget_) throw YamlError(kRepetitionLimitExceeded);
      ++expanding_;
      build_node(event.target, depth, out);
      --expanding_;
      return position + 1;
    }
    case RecordedEvent::Type::kScalar:
      count_node();
      out.tag = recorded_.text_of(event.tag);
      out.mark = event.mark;
      out.text = recorded_.text_of(event.text);
      out.style = event.style;
      out.cut = false;
      return position + 1;
    case RecordedEvent::Type::kSequenceStart:
    case RecordedEvent::Type::kMappingStart: break;
    case RecordedEvent::Type::kSequenceEnd:
    case RecordedEvent::Type::kMappingEnd:
      // Ends are consumed by their collections below.
      return position + 1;
  }

  if (depth + 1 > kMaxDepth) throw YamlError(kRecursionLimitExceeded, event.mark);
  count_node();
  const bool sequence = event.type == RecordedEvent::Type::kSequenceStart;
  const auto end = sequence ? RecordedEvent::Type::kSequenceEnd : RecordedEvent::Type::kMappingEnd;
  out.kind = sequence ? NodeKind::kSequence : NodeKind::kMapping;
  out.tag = recorded_.text_of(event.tag);
  out.mark = event.mark;
  std::size_t next = position + 1;
  while (next < events_.size() && events_[next].type != end) {
    if (sequence) {
      out.items.emplace_back();
      next = build_node(next, depth + 1, out.items.back());
      continue;
    }
    out.entries.emplace_back();
    MappingEntry& entry = out.entries.back();
    next = build_node(next, depth + 1, entry.key);
    if (next < events_.size()) {
      next = build_node(next, depth + 1, entry.value);
    } else {
      entry.value.cut = true;
    }
  }
  if (next < events_.size()) out.cut = false;
  return next + 1;
}

void TreeBuilder::count_node() {
  if (expanding_ > 0 && ++expanded_nodes_ > budget_) throw YamlError(kRepetitionLimitExceeded);
}

}  // namespace velk::yaml
