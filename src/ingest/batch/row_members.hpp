#pragma once

// The object of one row (or of one nested value) read into its members:
// decoded names to the members' raw value texts, which are left unread; and
// the check of a row's text as JSON.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/json_lexer.hpp"

namespace velk::ingest {

// Names in byte-wise order, each once; a name given again keeps its last
// value.
using RowMembers = std::vector<std::pair<std::string, std::string_view>>;

// The members of the text when it holds exactly one JSON object (whitespace
// around it allowed); nothing for any other text. The views point into
// `text`.
std::optional<RowMembers> read_row_members(std::string_view text);

// The raw value text of the member of that name, if any.
std::optional<std::string_view> find_member(const RowMembers& members, std::string_view name);

// What the text of a row holds.
enum class RowValue { kNull, kObject, kOther };

// Takes the members of a row's object as they are read, in text order; a
// repeated name comes again.
class RowMemberVisitor {
 public:
  // The member's decoded name (valid for this call only), before its value,
  // at which `lexer` stands: true when the visitor has read the value
  // itself, as the JSON reader reads it (throwing the reader's ReadError
  // where the reader would); false, with nothing read, to leave it to the
  // row's reading.
  virtual bool value(std::string_view name, json::Lexer& lexer) = 0;
  // The raw text of that member's value, once read.
  virtual void member(std::string_view value) = 0;

 protected:
  ~RowMemberVisitor() = default;
};

// How a row's member values are read: as the JSON reader reads them, or
// only skipped (json::Lexer::skip_value), which checks their syntax but
// neither decodes strings nor converts numbers, and refuses some texts
// with other words than the reader.
enum class MemberValues { kRead, kSkipped };

// Reads the text as one JSON value the way the JSON reader does
// (json::parse_json_text), throwing the same ReadError for a text it
// refuses, and keeps nothing of it; an object's members go to `visitor`
// as they are read, before the rest of the text is. Member names, and the
// values the visitor reads, are read as the reader reads them either way;
// with kSkipped, so are the object's own syntax and the other values'
// syntax, and those values are otherwise left to the caller (as is a value
// other than an object).
RowValue read_json_row(std::string_view text, RowMemberVisitor& visitor, MemberValues values = MemberValues::kRead);

// read_json_row without a visitor: false for the value null.
bool check_json_text(std::string_view text);

}  // namespace velk::ingest
