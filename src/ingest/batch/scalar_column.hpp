#pragma once

// Scalar columns of a write's rows: each cell's JSON value converted by the
// column's Arrow type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json/json_lexer.hpp"
#include "ingest/batch/arrow_column.hpp"
#include "ingest/batch/row_cell.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::ingest {

// Booleans, the signed and unsigned integers, Float32 and Float64, Utf8 and
// LargeUtf8, FixedSizeBinary (lowercase hex), Date32, and microsecond
// Timestamps with a time zone (RFC 3339 with "Z" or an offset) and without
// (no offset). A cell without text is null; the first cell of another kind
// or out of range fails with "value does not match the column type". Any
// other type fails at once with "row conversion does not support column
// type {type} for field `{path}`", naming the first cell's row.
// The failures of a cell, after "row {row} field `{path}`: ".
inline constexpr std::string_view kValueMismatch = "value does not match the column type";
inline constexpr std::string_view kOffsetsFull = "value does not fit the column's 32-bit offsets";

// One cell's value as a column of its type stores it: booleans (0 or 1),
// signed integers, dates (days) and timestamps (microseconds) as int64,
// unsigned integers as uint64, floats as double, texts and fixed-size
// binaries as their bytes.
using ScalarValue = std::variant<std::int64_t, std::uint64_t, double, std::string_view>;

// One cell's JSON text converted for a column of the type; nothing when the
// value does not match. Bytes that are not the text's own are kept in
// `scratch`, which the value's view then points into.
using ScalarReader = std::optional<ScalarValue> (*)(const spec::table::ArrowType&, std::string_view text,
                                                    std::string& scratch);

// The conversion of one of the types above; nothing for any other type.
std::optional<ScalarReader> scalar_reader(const spec::table::ArrowType& type);

// One cell's value read straight from a lexer standing at its first byte,
// as the JSON reader reads it (the reader's ReadError where the reader
// refuses it), and converted as the type's ScalarReader converts its text:
// its value when that is known from the reading alone, else nothing (the
// text's conversion then decides). False, with nothing read, for a value
// it leaves unread.
using ScalarValueReader = bool (*)(json::Lexer& lexer, std::optional<ScalarValue>& value);

// The reader straight from the lexer for the booleans, the integers, the
// floats and the texts; nothing for any other type.
std::optional<ScalarValueReader> scalar_value_reader(const spec::table::ArrowType& type);

// The value appended to an array of its column; std::length_error when the
// array's offsets are full.
void append_scalar_value(ArrowArray* array, const ScalarValue& value);

BuildResult<ArrowColumn> build_scalar_column(const spec::table::ArrowType& type, std::string_view path,
                                             const std::vector<RowCell>& cells);

// A column of the two microsecond timestamps `utc` and `local`: each cell
// an RFC 3339 date-time with "Z" or an offset, `utc` its instant and `local`
// its date-time as written. A cell without text is a null entry.
BuildResult<ArrowColumn> build_dual_timestamp_column(const std::vector<spec::table::ArrowField>& children,
                                                     std::string_view path, const std::vector<RowCell>& cells);

// The day count from 1970-01-01 of a date text "Y-M-D" (digits with an
// optional "+" each) up to the first "T" or space; nothing when it is no
// date of the calendar or its count does not fit 32 bits.
std::optional<std::int32_t> read_date32_days(std::string_view text);

}  // namespace velk::ingest
