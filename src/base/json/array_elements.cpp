#include "base/json/array_elements.hpp"

#include <limits>

#include "base/failure/read_error.hpp"
#include "base/json/json_lexer.hpp"

namespace velk::json {

std::optional<std::vector<std::string_view>> array_elements(std::string_view text) {
  Lexer lexer(text, std::numeric_limits<int>::max());
  if (lexer.skip_whitespace() != '[') return std::nullopt;
  std::vector<std::string_view> elements;
  try {
    lexer.enter_container();
    lexer.consume();
    for (bool first = true; lexer.next_element(first); first = false) {
      const std::size_t start = lexer.offset();
      lexer.skip_value();
      elements.push_back(text.substr(start, lexer.offset() - start));
    }
    lexer.end_array();
    lexer.leave_container();
    lexer.end_document();
  } catch (const ReadError&) {
    return std::nullopt;
  }
  return elements;
}

}  // namespace velk::json
