#pragma once

#include <vector>

#include "base/record/source.hpp"
#include "base/yaml/node.hpp"

namespace velk::record {

// Whether a tree source leaves its tree as it is, or takes the strings and
// the values taken whole out of it (moving rather than copying them): for a
// tree read once and then dropped.
enum class TreeUse { Kept, Consumed };

// Reads a value tree already in memory: a parsed JSON value, a buffered
// value, or a YAML node read as the JSON value it holds. Errors carry no
// place. The tree must outlive the source.
template <typename Node>
class TreeSource final : public Source {
 public:
  TreeSource(const Node& root, Form form, const Flavour& flavour) : Source(flavour), form_(form), next_(&root) {}
  // A consumed tree is left valid but unspecified, and each of its nodes
  // is read at most once.
  TreeSource(Node& root, Form form, const Flavour& flavour, TreeUse use)
      : Source(flavour), form_(form), next_(&root), consumed_(use == TreeUse::Consumed) {}

  Form form() const override { return form_; }
  Kind peek() override;
  void take_null() override {}
  bool take_boolean() override;
  std::uint64_t take_unsigned() override;
  std::int64_t take_signed() override;
  double take_float() override;
  std::string take_string() override;
  std::optional<std::size_t> enter_array() override;
  bool next_element() override;
  void leave_array(std::size_t taken) override;
  std::optional<std::size_t> enter_object() override;
  Kind peek_for(Kind wanted) override;
  std::optional<std::string> next_key() override;
  std::optional<MemberKey> next_member_key() override;
  void leave_object() override;
  Kind peek_enum() override { return peek(); }
  void leave_enum_object() override { leave_object(); }
  void skip() override;
  Json take_json() override;
  Content take_content() override;
  ReadError error_here(std::string message) override { return ReadError(std::move(message)); }
  [[noreturn]] void fail_at_next(std::string message) override { throw ReadError(std::move(message)); }
  ReadError place(ReadError error, Container) override { return error; }

 private:
  struct Frame {
    const Node* container;
    std::size_t index;
    std::size_t size;
  };
  void enter(std::size_t size);
  // A part of the tree read now: moved out of a consumed tree, else copied.
  template <typename Part>
  Part take(const Part& part) {
    // The tree of a consumed source was given as modifiable.
    if (consumed_) return std::move(const_cast<Part&>(part));
    return part;
  }

  Form form_;
  const Node* next_;
  bool consumed_ = false;
  std::vector<Frame> frames_;
};

using ParsedSource = TreeSource<Json>;
using BufferedSource = TreeSource<Content>;
// Reads a YAML node exactly as a ParsedSource reads its JSON value
// (json_value_of), without building that value. The node must have passed
// YamlSource::take_json_node, and each of its mappings must hold keys of
// distinct texts (the JSON value would keep one member of two).
using YamlValueSource = TreeSource<yaml::Node>;

extern template class TreeSource<Json>;
extern template class TreeSource<Content>;
extern template class TreeSource<yaml::Node>;

}  // namespace velk::record
