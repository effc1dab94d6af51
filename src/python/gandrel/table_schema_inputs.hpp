#pragma once

// The ways a table's declared columns reach the gandrel classes from
// Python, and the one way they go back: a JSON Schema document as text, an
// Arrow IPC stream's schema, and a schema-only Arrow IPC stream.

#include <string>
#include <string_view>

#include "spec/table/arrow_type.hpp"

namespace velk::python {

// Reads the text as JSON (else the Validation error "<field> is invalid:
// <reason>") and maps the document onto Arrow columns; a refusal of the
// mapper is the gandrel error of a table schema (SchemaParse, or the
// contract refusal of an unsupported type).
spec::table::ArrowSchema table_schema_from_json_text(std::string_view field, std::string_view text);

// The schema of the stream's first message, field metadata included; else
// the Validation error "<field> is invalid: <reason>" with the reader's
// text.
spec::table::ArrowSchema table_schema_from_ipc(std::string_view field, std::string_view bytes);

// The columns as one Arrow IPC stream holding the schema message and the
// end-of-stream marker. An encoder failure is the gandrel boundary error.
std::string schema_only_ipc(const spec::table::ArrowSchema& schema);

}  // namespace velk::python
