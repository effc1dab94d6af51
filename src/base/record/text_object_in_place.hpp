#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/text_source.hpp"

namespace velk::record {

// One object of JSON text read in place as a buffered copy of it reads: a
// union's reader that would buffer the object (the body of an internally
// tagged variant, an alternative of an untagged union) reads it straight
// from the text instead.
//
// It reads as the buffered copy reads: it says it is buffered, and each
// value it skips is read whole, as buffering reads it. Whatever the copy
// would not give alike it refuses with a ReadError: the refused key (an
// internally tagged union's tag, which its body does not hold) among the
// object's own members, and any call but the walk of this one object (the
// object taken whole, skipped or read as an array). The union's reader then
// goes back to where the object began and takes the general way, which
// also words every failure; so what is read here is what the general way
// reads.
class TextObjectInPlace final : public Source {
 public:
  enum class Start {
    AtObject,          // the object is next
    AfterFirstMember,  // the object was entered and its first member read
  };

  TextObjectInPlace(TextSource& text, Start start, std::optional<std::string_view> refused_key = std::nullopt)
      : Source(text.flavour()), text_(text), start_(start), refused_key_(refused_key) {}

  // Whether the object was walked to its end and left.
  bool left() const { return stage_ == Stage::Left; }
  // The text source, while a value inside the object is being read: a
  // union there may read its own object in place too.
  TextSource* text_inside() const { return stage_ == Stage::Inside ? &text_ : nullptr; }
  // Keeps the name of each of the object's own members in `names` as it is
  // read (a repeated name each time).
  void keep_names(std::vector<std::string>& names) { names_ = &names; }

  Form form() const override { return Form::Buffered; }
  Kind peek() override;
  Kind peek_for(Kind wanted) override;
  std::optional<std::string> peek_tag() override;
  void take_null() override;
  bool take_boolean() override;
  std::uint64_t take_unsigned() override;
  std::int64_t take_signed() override;
  double take_float() override;
  std::string take_string() override;
  std::optional<std::size_t> enter_array() override;
  bool next_element() override;
  void leave_array(std::size_t taken) override;
  std::optional<std::size_t> enter_object() override;
  std::optional<std::string> next_key() override;
  std::optional<MemberKey> next_member_key() override;
  void leave_object() override;
  Kind peek_enum() override;
  void leave_enum_object() override;
  void skip() override;
  Json take_json() override;
  Content take_content() override;
  std::string take_found() override;
  ReadError error_here(std::string message) override { return text_.error_here(std::move(message)); }
  [[noreturn]] void fail_at_next(std::string message) override { text_.fail_at_next(std::move(message)); }
  ReadError place(ReadError error, Container container) override { return text_.place(std::move(error), container); }

 private:
  enum class Stage { Before, Inside, Left };

  // Refuses unless a value inside the object is being read.
  void require_inside() const;
  // Refuses the refused key among the object's own members; keeps the
  // names asked for.
  void met_key(std::string_view key);

  TextSource& text_;
  Start start_;
  std::optional<std::string_view> refused_key_;
  Stage stage_ = Stage::Before;
  std::size_t depth_ = 0;  // containers open inside the object, the object itself included
  std::vector<std::string>* names_ = nullptr;
};

}  // namespace velk::record
