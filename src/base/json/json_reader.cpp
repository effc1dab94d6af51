#include "base/json/json_reader.hpp"

#include <string>
#include <utility>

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

Json read_value(Lexer& lexer);

Json read_array(Lexer& lexer) {
  lexer.enter_container();
  lexer.consume();
  Json array(Json::value_t::array);
  auto& elements = array.get_ref<Json::array_t&>();
  for (bool first = true; lexer.next_element(first); first = false) {
    elements.push_back(read_value(lexer));
  }
  lexer.leave_container();
  lexer.end_array();
  return array;
}

Json read_object(Lexer& lexer) {
  lexer.enter_container();
  lexer.consume();
  Json object(Json::value_t::object);
  auto& members = object.get_ref<Json::object_t&>();
  for (bool first = true; lexer.next_key(first); first = false) {
    std::string key(lexer.parse_string());
    lexer.parse_colon();
    Json value = read_value(lexer);
    // A repeated name keeps its first place and takes the later value.
    members[std::move(key)] = std::move(value);
  }
  lexer.leave_container();
  lexer.end_object();
  return object;
}

Json read_value(Lexer& lexer) {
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
    case '-': lexer.consume(); return number_value(lexer.parse_number(true));
    case '"': lexer.consume(); return Json(std::string(lexer.parse_string()));
    case '[': return read_array(lexer);
    case '{': return read_object(lexer);
    default:
      if (c >= '0' && c <= '9') return number_value(lexer.parse_number(false));
      lexer.fail_at_peek(syntax::kExpectedValue);
  }
}

}  // namespace

Json parse_json_text(std::string_view text) {
  Lexer lexer(text);
  Json value = read_value(lexer);
  lexer.end_document();
  return value;
}

}  // namespace velk::json
