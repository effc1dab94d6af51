#include "base/json/json_reader.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/json/json_lexer.hpp"

namespace velk::json {

namespace {

Json number_value(const Number& number) {
  switch (number.kind) {
    case NumberKind::kUnsigned: return Json(number.unsigned_value);
    case NumberKind::kSigned: return Json(number.signed_value);
    case NumberKind::kFloat: break;
  }
  return Json(number.float_value);
}

// How numbers are held: as values, or as the text they were written as.
enum class NumberForm { kValue, kText };

Json read_json_number(Lexer& lexer, NumberForm form) {
  const std::size_t start = lexer.offset();
  const bool negative = lexer.peek() == '-';
  if (negative) lexer.consume();
  const Number number = lexer.parse_number(negative);
  if (form == NumberForm::kValue) return number_value(number);
  const std::string_view text = lexer.text().substr(start, lexer.offset() - start);
  return Json::binary(std::vector<std::uint8_t>(text.begin(), text.end()));
}

Json read_value(Lexer& lexer, NumberForm form);

Json read_array(Lexer& lexer, NumberForm form) {
  lexer.enter_container();
  lexer.consume();
  Json array(Json::value_t::array);
  auto& elements = array.get_ref<Json::array_t&>();
  for (bool first = true; lexer.next_element(first); first = false) {
    elements.push_back(read_value(lexer, form));
  }
  lexer.leave_container();
  lexer.end_array();
  return array;
}

Json read_object(Lexer& lexer, NumberForm form) {
  lexer.enter_container();
  lexer.consume();
  Json object(Json::value_t::object);
  auto& members = object.get_ref<Json::object_t&>();
  for (bool first = true; lexer.next_key(first); first = false) {
    std::string key;
    lexer.parse_string_into(key);
    lexer.parse_colon();
    Json value = read_value(lexer, form);
    // A repeated name keeps its first place and takes the later value.
    members[std::move(key)] = std::move(value);
  }
  lexer.leave_container();
  lexer.end_object();
  return object;
}

Json read_value(Lexer& lexer, NumberForm form) {
  const int c = lexer.skip_whitespace();
  switch (c) {
    case Lexer::kEnd: lexer.fail_at_peek(syntax::kEofWhileParsingValue);
    case 'n':
      lexer.consume();
      lexer.parse_ident("ull");
      return Json(nullptr);
    case 't':
      lexer.consume();
      lexer.parse_ident("rue");
      return Json(true);
    case 'f':
      lexer.consume();
      lexer.parse_ident("alse");
      return Json(false);
    case '-': return read_json_number(lexer, form);
    case '"': {
      lexer.consume();
      std::string text;
      lexer.parse_string_into(text);
      return Json(std::move(text));
    }
    case '[': return read_array(lexer, form);
    case '{': return read_object(lexer, form);
    default:
      if (c >= '0' && c <= '9') return read_json_number(lexer, form);
      lexer.fail_at_peek(syntax::kExpectedValue);
  }
}

Json read_document(std::string_view text, NumberForm form) {
  Lexer lexer(text);
  Json value = read_value(lexer, form);
  lexer.end_document();
  return value;
}

}  // namespace

Json parse_json_text(std::string_view text) { return read_document(text, NumberForm::kValue); }

Json parse_json_text_keeping_number_text(std::string_view text) { return read_document(text, NumberForm::kText); }

}  // namespace velk::json
