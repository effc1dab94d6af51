#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json_lexer.hpp"
#include "base/record/source.hpp"

namespace velk::record {

// Reads a record straight from JSON text, lazily: a repeated member name
// reaches the record reader, reading stops at the first failure (a fault
// later in the text is never seen), and failures carry the place where the
// text reader stood.
class TextSource final : public Source {
 public:
  TextSource(std::string_view text, const Flavour& flavour) : Source(flavour), lexer_(text) {}

  Form form() const override { return Form::Text; }
  Kind peek() override;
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
  ReadError error_here(std::string message) override;
  [[noreturn]] void fail_at_next(std::string message) override;
  ReadError place(ReadError error, Container container) override;

  // Checks that nothing but whitespace follows the value read.
  void finish();

  // Reads each value a record skips as the JSON value reader reads it
  // (numbers within range, escapes and UTF-8 checked) rather than checking
  // its syntax only: text read without failure is then text that reader
  // takes too.
  void check_skipped_values() { check_skipped_ = true; }
  // Keeps the name of each member of the outermost object as it is read
  // (a repeated name each time): outer_names().
  void keep_outer_names() { keep_outer_names_ = true; }
  const std::vector<std::string>& outer_names() const { return outer_names_; }

  // Where the reader stands, to come back to with rewind(): a reader may
  // try a quicker way through a value and, where it does not apply, read
  // the value the general way from the same place. Between the two, the
  // reader stays inside the value: the containers open at the checkpoint
  // stay as they were.
  struct Checkpoint {
    json::Lexer::Checkpoint lexer;
    std::size_t open_containers = 0;
    bool pending_colon = false;
    std::optional<json::Number> number;
    std::size_t outer_names = 0;
  };
  Checkpoint checkpoint() const;
  void rewind(const Checkpoint& checkpoint);

  // The name of the first member of the object that is next, read ahead
  // without consuming it; nothing for an empty object or one that does not
  // read that far (the reader that reads it words the failure).
  std::optional<std::string> first_member_name_ahead();

 private:
  void before_value();
  // The next member's name as the lexer holds it (valid until the next
  // string is read), or nothing at the end.
  std::optional<std::string_view> next_key_text();
  json::Number take_number();

  json::Lexer lexer_;
  std::vector<bool> first_;  // per open container: no element or member read yet
  bool pending_colon_ = false;
  std::optional<json::Number> number_;  // a number read by peek() and not yet taken
  bool check_skipped_ = false;
  bool keep_outer_names_ = false;
  std::vector<std::string> outer_names_;
};

}  // namespace velk::record
