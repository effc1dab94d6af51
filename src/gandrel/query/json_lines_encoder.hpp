#pragma once

// The rows of a query answer as JSON lines: one object a row, members named
// after the columns in schema order, a null member left out. Variant and
// TIMESTAMP_TZ columns take their texts from query_json_encoder_factory;
// every other column is written by its type.

#include <functional>
#include <string>

#include "ingest/batch/record_batch.hpp"

namespace velk::gandrel {

// Appends the batch's rows to `buffer`, handing it to `write` (which
// empties it) whenever it holds more than `flush_above` bytes, and once at
// the end of the batch. Throws ingest::QueryJsonColumnError for a column
// without a JSON form or a cell its encoder refuses.
void write_json_lines(const ingest::RecordBatch& batch, std::string& buffer, std::size_t flush_above,
                      const std::function<void(std::string&)>& write);

}  // namespace velk::gandrel
