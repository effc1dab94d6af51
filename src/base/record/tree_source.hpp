#pragma once

#include <vector>

#include "base/record/source.hpp"

namespace velk::record {

// Reads a value tree already in memory: a parsed JSON value or a buffered
// value. Errors carry no place. The tree must outlive the source.
template <typename Node>
class TreeSource final : public Source {
 public:
  TreeSource(const Node& root, Form form, const Flavour& flavour)
      : Source(flavour), form_(form), next_(&root) {}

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

  Form form_;
  const Node* next_;
  std::vector<Frame> frames_;
};

using ParsedSource = TreeSource<Json>;
using BufferedSource = TreeSource<Content>;

extern template class TreeSource<Json>;
extern template class TreeSource<Content>;

}  // namespace velk::record
