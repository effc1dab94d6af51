#pragma once

// Debug forms: the diagnostic text forms that messages of the platform embed,
// such as a quoted text ("a\tb"), an optional (None, Some(...)), a list
// ([a, b]), a tuple-like value (CardName("abc")) and a record
// (CardRef { kind: Data, ... }). Durations: debug_duration.hpp.
//
// Composite forms take the debug forms of their parts already written. In
// the alternate (pretty) form every part stands on its own line, indented by
// four spaces and followed by a comma; a part that itself spans several lines
// is indented as a whole.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velk::text {

enum class DebugStyle { kCompact, kPretty };

// The text between double quotes; a double quote, a backslash, tab, carriage
// return, line feed and NUL are escaped as \" \\ \t \r \n \0; every other
// character that is not printable (controls, format characters such as
// U+200B, private use, unassigned code points, separators other than the
// ASCII space) or that extends the grapheme before it (combining marks) is
// written as \u{hex}, lowercase, without leading zeros. The rest stands as
// it is. A byte that is not part of well-formed UTF-8 is shown as U+FFFD.
std::string debug_quoted(std::string_view text);

// One character between single quotes, with the same escapes, except that a
// single quote is escaped and a double quote is not.
std::string debug_char(char32_t character);

// "None" when absent, else "Some(" part ")".
std::string debug_optional(const std::optional<std::string>& part_debug, DebugStyle style = DebugStyle::kCompact);

// name "(" parts joined by ", " ")", for example CardName("abc").
std::string debug_tuple(std::string_view name, const std::vector<std::string>& parts_debug,
                        DebugStyle style = DebugStyle::kCompact);

// "[" parts joined by ", " "]"; an empty list is "[]".
std::string debug_list(const std::vector<std::string>& parts_debug, DebugStyle style = DebugStyle::kCompact);

// name " { " field ": " value, ... " }"; a record without fields is its name.
std::string debug_record(std::string_view name, const std::vector<std::pair<std::string, std::string>>& fields_debug,
                         DebugStyle style = DebugStyle::kCompact);

}  // namespace velk::text
