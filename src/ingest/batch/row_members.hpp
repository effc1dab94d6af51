#pragma once

// The object of one row (or of one nested value) read into its members:
// decoded names to the members' raw value texts, which are left unread.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velk::ingest {

// Names in byte-wise order; a name given again keeps its last value.
using RowMembers = std::map<std::string, std::string_view>;

// The members of the text when it holds exactly one JSON object (whitespace
// around it allowed); nothing for any other text. The views point into
// `text`.
std::optional<RowMembers> read_row_members(std::string_view text);

}  // namespace velk::ingest
