#pragma once

// Rows of record batches copied: a batch's rows packed one by one, and
// packed rows of one schema concatenated into one batch in order.

#include <string>
#include <variant>
#include <vector>

#include "ingest/batch/packed_row.hpp"
#include "ingest/batch/record_batch.hpp"

namespace velk::ingest {

// Each row of the batch the view reads (set to a batch of `schema`), in row
// order, as a batch of that one row, packed.
std::vector<PackedRow> pack_rows(const ArrowSchema& schema, const ArrowArrayView& rows);

// The rows in order, in one batch of `schema` (the schema they were packed
// from); the Arrow error text when they do not concatenate.
std::variant<RecordBatch, std::string> concatenate_packed_rows(const ArrowSchema& schema,
                                                               const std::vector<const PackedRow*>& rows);

}  // namespace velk::ingest
