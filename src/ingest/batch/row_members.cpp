#include "ingest/batch/row_members.hpp"

#include <algorithm>
#include <iterator>
#include <limits>

#include "base/failure/read_error.hpp"
#include "base/json/json_lexer.hpp"

namespace velk::ingest {
namespace {

// Reads one value as the JSON reader does, keeping nothing.
void check_value(json::Lexer& lexer) {
  const int c = lexer.skip_whitespace();
  switch (c) {
    case json::Lexer::kEnd: lexer.fail_at_peek(json::syntax::kEofWhileParsingValue);
    case 'n':
      lexer.consume();
      lexer.parse_ident("ull");
      return;
    case 't':
      lexer.consume();
      lexer.parse_ident("rue");
      return;
    case 'f':
      lexer.consume();
      lexer.parse_ident("alse");
      return;
    case '-':
      lexer.consume();
      lexer.parse_number(true);
      return;
    case '"':
      lexer.consume();
      lexer.parse_string();
      return;
    case '[':
      lexer.enter_container();
      lexer.consume();
      for (bool first = true; lexer.next_element(first); first = false) check_value(lexer);
      lexer.leave_container();
      lexer.end_array();
      return;
    case '{':
      lexer.enter_container();
      lexer.consume();
      for (bool first = true; lexer.next_key(first); first = false) {
        lexer.parse_string();
        lexer.parse_colon();
        check_value(lexer);
      }
      lexer.leave_container();
      lexer.end_object();
      return;
    default:
      if (c >= '0' && c <= '9') {
        lexer.parse_number(false);
        return;
      }
      lexer.fail_at_peek(json::syntax::kExpectedValue);
  }
}

class IgnoredMembers final : public RowMemberVisitor {
 public:
  bool value(std::string_view, json::Lexer&) override { return false; }
  void member(std::string_view) override {}
};

}  // namespace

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
      members.emplace_back(std::move(name), text.substr(start, lexer.offset() - start));
    }
    lexer.end_object();
    lexer.leave_container();
    lexer.end_document();
  } catch (const ReadError&) {
    return std::nullopt;
  }
  // In name order, a repeated name's members in text order (an insertion
  // sort: rows have few members); the last of each run is the one kept.
  for (auto member = members.begin(); member != members.end(); ++member) {
    for (auto place = member; place != members.begin() && std::prev(place)->first > place->first; --place) {
      std::iter_swap(place, std::prev(place));
    }
  }
  auto kept = members.begin();
  for (auto member = members.begin(); member != members.end(); ++member) {
    const auto next = std::next(member);
    if (next != members.end() && next->first == member->first) continue;
    if (kept != member) *kept = std::move(*member);
    ++kept;
  }
  members.erase(kept, members.end());
  return members;
}

std::optional<std::string_view> find_member(const RowMembers& members, std::string_view name) {
  const auto found =
      std::lower_bound(members.begin(), members.end(), name,
                       [](const auto& member, std::string_view wanted) { return member.first < wanted; });
  if (found == members.end() || found->first != name) return std::nullopt;
  return found->second;
}

RowValue read_json_row(std::string_view text, RowMemberVisitor& visitor, MemberValues values) {
  json::Lexer lexer(text);
  const auto read_value = [&] {
    if (values == MemberValues::kRead) {
      check_value(lexer);
    } else {
      lexer.skip_value();
    }
  };
  const int first = lexer.skip_whitespace();
  if (first != '{') {
    read_value();
    lexer.end_document();
    return first == 'n' ? RowValue::kNull : RowValue::kOther;
  }
  // check_value's reading of an object, with each member handed over.
  lexer.enter_container();
  lexer.consume();
  for (bool first_member = true; lexer.next_key(first_member); first_member = false) {
    const std::string_view name = lexer.parse_string();
    lexer.parse_colon();
    lexer.skip_whitespace();
    const std::size_t value_start = lexer.offset();
    if (!visitor.value(name, lexer)) read_value();
    visitor.member(text.substr(value_start, lexer.offset() - value_start));
  }
  lexer.leave_container();
  lexer.end_object();
  lexer.end_document();
  return RowValue::kObject;
}

bool check_json_text(std::string_view text) {
  IgnoredMembers ignored;
  return read_json_row(text, ignored) != RowValue::kNull;
}

}  // namespace velk::ingest
