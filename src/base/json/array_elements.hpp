#pragma once

// A JSON array split into the raw texts of its elements, which are checked
// for syntax but left unread.

#include <optional>
#include <string_view>
#include <vector>

namespace velk::json {

// The texts of the elements when the whole text is one JSON array, JSON
// white space (space, tab, line feed, carriage return) around it and its
// elements allowed; nothing for any other text, also for one with bytes
// after the array. The views point into `text`. Nesting is not limited here:
// whoever reads an element decides how deep it may go.
std::optional<std::vector<std::string_view>> array_elements(std::string_view text);

}  // namespace velk::json
