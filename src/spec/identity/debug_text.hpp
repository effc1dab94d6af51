#pragma once

#include <string>
#include <string_view>

namespace velk::spec {

// Debug forms of texts and characters as messages embed them.
//
// Quoted text: between double quotes; backslash, double quote, tab, carriage
// return, line feed and NUL are written \\ \" \t \r \n \0, other control
// characters \u{hex} (lowercase hex). A byte that is not part of well-formed
// UTF-8 is written as U+FFFD.
std::string quoted_debug(std::string_view text);

// Quoted character: between single quotes with the same escapes, except that
// the single quote is escaped and the double quote is not.
std::string quoted_char_debug(char32_t code);

// A tuple-like debug form: Name(inner). In the pretty form the inner text
// stands on its own lines, indented by four spaces and followed by a comma.
std::string tuple_debug(std::string_view name, std::string_view inner, bool pretty);

// Indents every non-empty line of `text` by four spaces.
std::string indent_lines(std::string_view text);

}  // namespace velk::spec
