#include "base/record/text_object_in_place.hpp"

namespace velk::record {
namespace {

// Never reaches a caller: the union's reader goes back and reads the
// general way, which words its own failures.
[[noreturn]] void refuse() { throw ReadError("the body is read the general way"); }

}  // namespace

void TextObjectInPlace::require_inside() const {
  if (stage_ != Stage::Inside) refuse();
}

void TextObjectInPlace::met_key(std::string_view key) {
  if (depth_ != 1) return;
  if (key == refused_key_) refuse();
  if (names_ != nullptr) names_->emplace_back(key);
}

Kind TextObjectInPlace::peek() {
  if (stage_ == Stage::Before) return Kind::Object;
  require_inside();
  return text_.peek();
}

Kind TextObjectInPlace::peek_for(Kind wanted) {
  if (stage_ == Stage::Before) return Kind::Object;
  require_inside();
  return text_.peek_for(wanted);
}

std::optional<std::string> TextObjectInPlace::peek_tag() {
  require_inside();
  return text_.peek_tag();
}

void TextObjectInPlace::take_null() {
  require_inside();
  text_.take_null();
}

bool TextObjectInPlace::take_boolean() {
  require_inside();
  return text_.take_boolean();
}

std::uint64_t TextObjectInPlace::take_unsigned() {
  require_inside();
  return text_.take_unsigned();
}

std::int64_t TextObjectInPlace::take_signed() {
  require_inside();
  return text_.take_signed();
}

double TextObjectInPlace::take_float() {
  require_inside();
  return text_.take_float();
}

std::string TextObjectInPlace::take_string() {
  require_inside();
  return text_.take_string();
}

std::optional<std::size_t> TextObjectInPlace::enter_array() {
  require_inside();
  ++depth_;
  return text_.enter_array();
}

bool TextObjectInPlace::next_element() {
  require_inside();
  return text_.next_element();
}

void TextObjectInPlace::leave_array(std::size_t taken) {
  require_inside();
  if (depth_ == 1) refuse();
  --depth_;
  text_.leave_array(taken);
}

std::optional<std::size_t> TextObjectInPlace::enter_object() {
  if (stage_ == Stage::Before) {
    // Entered before this source began, when its first member was read.
    if (start_ == Start::AtObject) text_.enter_object();
    stage_ = Stage::Inside;
    depth_ = 1;
    return std::nullopt;
  }
  require_inside();
  ++depth_;
  return text_.enter_object();
}

std::optional<std::string> TextObjectInPlace::next_key() {
  require_inside();
  auto key = text_.next_key();
  if (key) met_key(*key);
  return key;
}

std::optional<MemberKey> TextObjectInPlace::next_member_key() {
  require_inside();
  auto key = text_.next_member_key();
  if (key) met_key(key->text);
  return key;
}

void TextObjectInPlace::leave_object() {
  require_inside();
  text_.leave_object();
  if (--depth_ == 0) stage_ = Stage::Left;
}

Kind TextObjectInPlace::peek_enum() {
  require_inside();
  return text_.peek_enum();
}

void TextObjectInPlace::leave_enum_object() {
  require_inside();
  if (depth_ == 1) refuse();
  --depth_;
  text_.leave_enum_object();
}

// A buffered body has read every value whole, so a value skipped here is
// read whole too: text that buffering refuses is refused alike.
void TextObjectInPlace::skip() {
  require_inside();
  static_cast<void>(text_.take_content());
}

// The value the buffered body gives for a value taken whole: the text's
// members in order, a repeated name keeping its last value.
Json TextObjectInPlace::take_json() {
  require_inside();
  return text_.take_json();
}

Content TextObjectInPlace::take_content() {
  require_inside();
  return text_.take_content();
}

std::string TextObjectInPlace::take_found() {
  require_inside();
  return text_.take_found();
}

}  // namespace velk::record
