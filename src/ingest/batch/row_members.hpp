#pragma once

// The object of one row (or of one nested value) read into its members:
// decoded names to the members' raw value texts, which are left unread; and
// the check of a row's text as JSON.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Reads the text as one JSON value the way the JSON reader does
// (json::parse_json_text), throwing the same ReadError for a text it
// refuses, but keeps nothing of it. False for the value null.
bool check_json_text(std::string_view text);

}  // namespace velk::ingest
