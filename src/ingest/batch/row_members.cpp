#include "ingest/batch/row_members.hpp"

#include <limits>

#include "base/failure/read_error.hpp"
#include "base/json/json_lexer.hpp"

namespace velk::ingest {

std::optional<RowMembers> read_row_members(std::string_view text) {
  // Values are only skipped here; their own columns decide how deep they
  // may nest.
  json::Lexer lexer(text, std::numeric_limits<int>::max());
  if (lexer.skip_whitespace() != '{') return std::nullopt;
  RowMembers members;
  try {
    lexer.enter_container();
    lexer.consume();
    for (bool first = true; lexer.next_key(first); first = false) {
      std::string name(lexer.parse_string());
      lexer.parse_colon();
      lexer.skip_whitespace();
      const std::size_t start = lexer.offset();
      lexer.skip_value();
      members[std::move(name)] = text.substr(start, lexer.offset() - start);
    }
    lexer.end_object();
    lexer.leave_container();
    lexer.end_document();
  } catch (const ReadError&) {
    return std::nullopt;
  }
  return members;
}

}  // namespace velk::ingest
