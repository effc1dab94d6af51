#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/record/record.hpp"
#include "base/record/text_source.hpp"

namespace velk::testing {

// Passes every call on to a text source: a reader handed it cannot tell that
// it reads text, so it reads the general way (its unions buffer their
// objects), while the values and failures come from the text as they would.
class PassedOnText final : public record::Source {
 public:
  explicit PassedOnText(record::TextSource& text) : record::Source(text.flavour()), text_(text) {}

  record::Form form() const override { return text_.form(); }
  record::Kind peek() override { return text_.peek(); }
  record::Kind peek_for(record::Kind wanted) override { return text_.peek_for(wanted); }
  std::optional<std::string> peek_tag() override { return text_.peek_tag(); }
  void take_null() override { text_.take_null(); }
  bool take_boolean() override { return text_.take_boolean(); }
  std::uint64_t take_unsigned() override { return text_.take_unsigned(); }
  std::int64_t take_signed() override { return text_.take_signed(); }
  double take_float() override { return text_.take_float(); }
  std::string take_string() override { return text_.take_string(); }
  std::optional<std::size_t> enter_array() override { return text_.enter_array(); }
  bool next_element() override { return text_.next_element(); }
  void leave_array(std::size_t taken) override { text_.leave_array(taken); }
  std::optional<std::size_t> enter_object() override { return text_.enter_object(); }
  std::optional<std::string> next_key() override { return text_.next_key(); }
  std::optional<record::MemberKey> next_member_key() override { return text_.next_member_key(); }
  void leave_object() override { text_.leave_object(); }
  record::Kind peek_enum() override { return text_.peek_enum(); }
  void leave_enum_object() override { text_.leave_enum_object(); }
  void skip() override { text_.skip(); }
  Json take_json() override { return text_.take_json(); }
  record::Content take_content() override { return text_.take_content(); }
  std::string take_found() override { return text_.take_found(); }
  ReadError error_here(std::string message) override { return text_.error_here(std::move(message)); }
  [[noreturn]] void fail_at_next(std::string message) override { text_.fail_at_next(std::move(message)); }
  ReadError place(ReadError error, record::Container container) override {
    return text_.place(std::move(error), container);
  }

 private:
  record::TextSource& text_;
};

// What reading a value of JSON text gives: the value and the names of the
// outer object's members, or the failure's text with its place.
template <typename T>
struct TextOutcome {
  std::optional<T> value;
  std::vector<std::string> outer_names;
  std::string failure;
  friend bool operator==(const TextOutcome&, const TextOutcome&) = default;
};

template <typename T>
std::ostream& operator<<(std::ostream& out, const TextOutcome<T>& outcome) {
  if (!outcome.value) return out << "failure: " << outcome.failure;
  out << "value: " << record::write_value<T>(*outcome.value).dump() << ", names:";
  for (const std::string& name : outcome.outer_names) out << ' ' << name;
  return out;
}

// Straight from the text source, or through PassedOnText.
enum class TextReader { InPlace, PassedOn };

template <typename T>
TextOutcome<T> read_text_as(std::string_view text, TextReader reader) {
  record::TextSource source(text, record::kJsonFlavour);
  source.keep_outer_names();
  PassedOnText passed_on(source);
  TextOutcome<T> outcome;
  try {
    outcome.value =
        record::Codec<T>::read(reader == TextReader::InPlace ? static_cast<record::Source&>(source) : passed_on);
    source.finish();
    outcome.outer_names = source.outer_names();
  } catch (const ReadError& error) {
    outcome.value.reset();
    outcome.failure = error.what();
  }
  return outcome;
}

}  // namespace velk::testing
