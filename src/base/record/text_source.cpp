#include "base/record/text_source.hpp"

namespace velk::record {

namespace syntax = json::syntax;

void TextSource::before_value() {
  if (pending_colon_) {
    pending_colon_ = false;
    lexer_.parse_colon();
  }
  lexer_.skip_whitespace();
}

Kind TextSource::peek() {
  if (number_) {
    switch (number_->kind) {
      case json::NumberKind::kUnsigned: return Kind::Unsigned;
      case json::NumberKind::kSigned: return Kind::Signed;
      case json::NumberKind::kFloat: return Kind::Float;
    }
  }
  before_value();
  const int next = lexer_.peek();
  switch (next) {
    case 'n': return Kind::Null;
    case 't':
    case 'f': return Kind::Boolean;
    case '"': return Kind::String;
    case '[': return Kind::Array;
    case '{': return Kind::Object;
    case json::Lexer::kEnd: lexer_.fail_at_peek(syntax::kEofWhileParsingValue);
    default: break;
  }
  if (next == '-' || (next >= '0' && next <= '9')) {
    const bool negative = next == '-';
    if (negative) lexer_.consume();
    number_ = lexer_.parse_number(negative);
    return peek();
  }
  lexer_.fail_at_peek(syntax::kExpectedValue);
}

void TextSource::take_null() {
  lexer_.consume();
  lexer_.parse_ident("ull");
}

bool TextSource::take_boolean() {
  const bool value = lexer_.peek() == 't';
  lexer_.consume();
  lexer_.parse_ident(value ? "rue" : "alse");
  return value;
}

json::Number TextSource::take_number() {
  const auto number = *number_;
  number_.reset();
  return number;
}

std::uint64_t TextSource::take_unsigned() { return take_number().unsigned_value; }

std::int64_t TextSource::take_signed() { return take_number().signed_value; }

double TextSource::take_float() { return take_number().float_value; }

std::string TextSource::take_string() {
  lexer_.consume();
  std::string text;
  lexer_.parse_string_into(text);
  return text;
}

std::optional<std::size_t> TextSource::enter_array() {
  lexer_.enter_container();
  lexer_.consume();
  first_.push_back(true);
  return std::nullopt;
}

bool TextSource::next_element() {
  const bool more = lexer_.next_element(first_.back());
  if (more) first_.back() = false;
  return more;
}

void TextSource::leave_array(std::size_t) {
  lexer_.end_array();
  lexer_.leave_container();
  first_.pop_back();
}

std::optional<std::size_t> TextSource::enter_object() {
  lexer_.enter_container();
  lexer_.consume();
  first_.push_back(true);
  return std::nullopt;
}

std::optional<std::string_view> TextSource::next_key_text() {
  if (!lexer_.next_key(first_.back())) return std::nullopt;
  first_.back() = false;
  const std::string_view key = lexer_.parse_string();
  pending_colon_ = true;
  if (keep_outer_names_ && first_.size() == 1) outer_names_.emplace_back(key);
  return key;
}

std::optional<std::string> TextSource::next_key() {
  const auto key = next_key_text();
  if (!key) return std::nullopt;
  return std::string(*key);
}

std::optional<MemberKey> TextSource::next_member_key() {
  const auto key = next_key_text();
  if (!key) return std::nullopt;
  return MemberKey{.form = MemberKey::Form::Name, .text = std::string(*key), .position = 0};
}

void TextSource::leave_object() {
  lexer_.end_object();
  lexer_.leave_container();
  first_.pop_back();
}

Kind TextSource::peek_enum() {
  before_value();
  switch (lexer_.peek()) {
    case '"': return Kind::String;
    case '{': return Kind::Object;
    case json::Lexer::kEnd: lexer_.fail_at_peek(syntax::kEofWhileParsingValue);
    default: lexer_.fail_at_peek(syntax::kExpectedValue);
  }
}

void TextSource::leave_enum_object() {
  switch (lexer_.skip_whitespace()) {
    case '}':
      lexer_.consume();
      lexer_.leave_container();
      first_.pop_back();
      return;
    case json::Lexer::kEnd: lexer_.fail(syntax::kEofWhileParsingObject);
    default: lexer_.fail(syntax::kExpectedValue);
  }
}

void TextSource::skip() {
  if (number_) {
    number_.reset();
    return;
  }
  if (check_skipped_) {
    static_cast<void>(take_json());
    return;
  }
  before_value();
  lexer_.skip_value();
}

Json TextSource::take_json() {
  switch (peek()) {
    case Kind::Null: take_null(); return Json();
    case Kind::Boolean: return Json(take_boolean());
    case Kind::Unsigned: return Json(take_unsigned());
    case Kind::Signed: return Json(take_signed());
    case Kind::Float: return Json(take_float());
    case Kind::String: return Json(take_string());
    case Kind::Array: {
      Json array = Json::array();
      enter_array();
      while (next_element()) array.push_back(take_json());
      leave_array(array.size());
      return array;
    }
    case Kind::Object: {
      Json object = Json::object();
      enter_object();
      while (auto key = next_key()) object[*key] = take_json();
      leave_object();
      return object;
    }
    case Kind::Bytes: break;  // JSON text has no bytes
  }
  return Json();
}

Content TextSource::take_content() {
  switch (peek()) {
    case Kind::Null: take_null(); return Content();
    case Kind::Boolean: return Content(take_boolean());
    case Kind::Unsigned: return Content(take_unsigned());
    case Kind::Signed: return Content(take_signed());
    case Kind::Float: return Content(take_float());
    case Kind::String: return Content(take_string());
    case Kind::Array: {
      Content::Sequence elements;
      enter_array();
      while (next_element()) elements.push_back(take_content());
      leave_array(elements.size());
      return Content(std::move(elements));
    }
    case Kind::Object: {
      Content::Entries entries;
      enter_object();
      while (auto key = next_key()) {
        auto value = take_content();
        entries.emplace_back(Content(std::move(*key)), std::move(value));
      }
      leave_object();
      return Content(std::move(entries));
    }
    case Kind::Bytes: break;  // JSON text has no bytes
  }
  return Content();
}

ReadError TextSource::error_here(std::string message) { return ReadError(std::move(message), lexer_.position()); }

void TextSource::fail_at_next(std::string message) {
  lexer_.skip_whitespace();
  lexer_.fail_at_peek(message);
}

// The reader of an array or object that failed still tries to close it, as
// the text reader does: whitespace and the closing bracket are consumed (for
// an array also a comma that follows), and the failure takes that place.
ReadError TextSource::place(ReadError error, Container container) {
  const int next = lexer_.skip_whitespace();
  if (container == Container::Object && next == '}') {
    lexer_.consume();
  } else if (container == Container::Array && next == ']') {
    lexer_.consume();
  } else if (container == Container::Array && next == ',') {
    lexer_.consume();
    lexer_.skip_whitespace();
  }
  return ReadError(error.message(), lexer_.position());
}

void TextSource::finish() { lexer_.end_document(); }

TextSource::Checkpoint TextSource::checkpoint() const {
  return Checkpoint{lexer_.checkpoint(), first_.size(), pending_colon_, number_, outer_names_.size()};
}

void TextSource::rewind(const Checkpoint& checkpoint) {
  lexer_.rewind(checkpoint.lexer);
  first_.resize(checkpoint.open_containers);
  pending_colon_ = checkpoint.pending_colon;
  number_ = checkpoint.number;
  outer_names_.resize(checkpoint.outer_names);
}

std::optional<std::string> TextSource::first_member_name_ahead() {
  const Checkpoint start = checkpoint();
  std::optional<std::string> name;
  try {
    enter_object();
    if (const auto key = next_key_text()) name.emplace(*key);
  } catch (const ReadError&) {
    name.reset();
  }
  rewind(start);
  return name;
}

}  // namespace velk::record
