#pragma once

#include <string_view>

#include "base/failure/read_error.hpp"
#include "base/value/json.hpp"

namespace velk::json {

// Reads one JSON document into a value. A member name given twice keeps one
// member, at the place of its first occurrence, holding the last value.
// Numbers are held as unsigned (non-negative integers), signed (negative
// integers) or float (a fraction or an exponent, "-0", or an integer too
// large for 64 bits). Only whitespace may follow the value. Fails with
// velk::ReadError carrying the syntax message and its line and column;
// nesting deeper than 127 containers is "recursion limit exceeded".
Json parse_json_text(std::string_view text);

// As parse_json_text, but each number is held as its text exactly as
// written, a binary value of those bytes, which the JSON writers write back
// unchanged: for editing a document whose numbers must keep their form (an
// integer beyond 64 bits, "1.0", "1e3"). Such a value compares and hashes as
// bytes, not as a number.
Json parse_json_text_keeping_number_text(std::string_view text);

}  // namespace velk::json
