#pragma once

#include <string>
#include <string_view>

#include "base/json/text_output.hpp"
#include "base/value/json.hpp"

namespace velk::json {

// Appends a JSON string: the text between quotation marks, with \" \\ \b \t
// \n \f \r, every other byte below 0x20 as \u00xx (lowercase hex), and all
// other bytes (the slash, 0x7F, UTF-8 sequences) unchanged.
void append_json_string(std::string& out, std::string_view text);
// The same text written through `out`.
void append_json_string(TextOutput& out, std::string_view text);

// Compact JSON text: no whitespace anywhere. Members keep their order;
// integers are written in decimal, floats by f64_json_text (a float that is
// not finite as null), a binary value as its bytes unchanged (the text of a
// number, see parse_json_text_keeping_number_text). Throws ValueTooDeepError for values nested deeper
// than kMaxValueDepth.
void append_compact_json(std::string& out, const Json& value);
std::string compact_json_text(const Json& value);

// Indented JSON text: each member or element on its own line, two spaces per
// level, ": " after each key, [] and {} for empty containers, no final line
// break. Otherwise as the compact text.
void append_indented_json(std::string& out, const Json& value);
std::string indented_json_text(const Json& value);

// The same texts written through `out` as part of a larger text, inside
// `open` containers written before: those count toward kMaxValueDepth, and
// each indented line starts two spaces further in per open container. The
// depth is checked while the value is written, so a refused value leaves the
// text written before the refusal in `out`.
void append_compact_json(TextOutput& out, const Json& value, int open = 0);
void append_indented_json(TextOutput& out, const Json& value, int open = 0);

}  // namespace velk::json
