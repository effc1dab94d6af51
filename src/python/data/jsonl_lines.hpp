#pragma once

// JSON Lines text: one compact JSON value per line, made from Python
// records and read back into values.

#include <Python.h>

#include <string>
#include <string_view>

#include "base/value/json.hpp"

namespace velk::python {

// Each item of the iterable as compact JSON (members in the mapping's order)
// followed by a line feed. A dict would give its keys, so it is refused with
// DataValidation; an object that is not iterable, an item that does not
// convert to JSON or an exception of the iteration is the converted
// failure.
std::string jsonl_text_of_records(PyObject* records);

// The values of the lines, in order, as one JSON array. A line ends at a
// line feed (a carriage return before it is dropped); blank lines are
// skipped. Text that is not UTF-8, or a line that is not one JSON value, is
// "JSON conversion failed" with the reader's text (positions count within
// the line).
Json parse_jsonl_text(std::string_view text);

}  // namespace velk::python
