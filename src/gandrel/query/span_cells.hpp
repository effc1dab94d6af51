#pragma once

// The cells of a span table's answer, read by column name: each reader
// checks the column's type and gives the cell copied out of the batch, or
// fails with the text that names the column.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure/failure.hpp"
#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"
#include "ingest/records/span_records.hpp"
#include "nanoarrow/nanoarrow.h"

namespace velk::gandrel {

// Why a row is not a span ("column name is missing", "trace_id is not 16
// bytes", ...); the timeline reports it as a row that does not decode.
class SpanRowError : public velk::Failure {
 public:
  using velk::Failure::Failure;
  FailureReport report() const override;
};

// The columns of a batch (or of the struct entries of a list): a struct
// schema and its array view.
struct SpanColumns {
  const ArrowSchema* schema;
  const ArrowArrayView* view;
};

// Binary, LargeBinary, BinaryView or FixedSizeBinary: "column <name> is not
// binary".
std::optional<std::string> read_binary_cell(const SpanColumns& columns, std::string_view name, std::int64_t row);
// A nanosecond timestamp of any zone: "column <name> is not a nanosecond
// timestamp".
std::optional<time::UtcInstant> read_timestamp_cell(const SpanColumns& columns, std::string_view name,
                                                    std::int64_t row);
std::optional<std::int32_t> read_int32_cell(const SpanColumns& columns, std::string_view name, std::int64_t row);
std::optional<std::int64_t> read_int64_cell(const SpanColumns& columns, std::string_view name, std::int64_t row);
// Utf8, LargeUtf8 or Utf8View: "column <name> is not text".
std::optional<std::string> read_text_cell(const SpanColumns& columns, std::string_view name, std::int64_t row);
// As read_binary_cell, then 16 or 8 bytes ("<name> is not 16 bytes",
// "<name> is not 8 bytes") and not all zero (the validation text of an
// all-zero id).
std::optional<spec::TraceId> read_trace_id_cell(const SpanColumns& columns, std::string_view name, std::int64_t row);
std::optional<spec::SpanId> read_span_id_cell(const SpanColumns& columns, std::string_view name, std::int64_t row);
// An Int64 within 0..4294967295, null giving 0: "column <name> is not a
// 32-bit count" outside it.
std::uint32_t read_count_cell(const SpanColumns& columns, std::string_view name, std::int64_t row);
// A Variant cell holding an object (its members in order) or null (the
// empty object); `position` is the row named by a Variant that does not
// decode.
Json read_attributes_cell(const SpanColumns& columns, std::string_view name, std::int64_t row, std::int64_t position);
// A list (32-bit offsets) of non-null structs; null gives the empty list.
std::vector<ingest::SpanEvent> read_events_cell(const SpanColumns& columns, std::string_view name, std::int64_t row);
std::vector<ingest::SpanLink> read_links_cell(const SpanColumns& columns, std::string_view name, std::int64_t row);

// One struct entry of an events or links list; `position` is its place in
// the list.
ingest::SpanEvent span_event_from_row(const SpanColumns& entries, std::int64_t row, std::int64_t position);
ingest::SpanLink span_link_from_row(const SpanColumns& entries, std::int64_t row, std::int64_t position);

}  // namespace velk::gandrel
