#pragma once

// Rows of record batches copied into new batches: a batch split into
// batches of one row, and packed rows of one schema concatenated in order.

#include <string>
#include <variant>
#include <vector>

#include "ingest/batch/packed_row.hpp"
#include "ingest/batch/record_batch.hpp"

namespace velk::ingest {

// One batch per row, in row order, each with the batch's schema.
std::vector<RecordBatch> split_into_rows(const RecordBatch& batch);

// The rows in order, in one batch of `schema` (the schema they were packed
// from); the Arrow error text when they do not concatenate.
std::variant<RecordBatch, std::string> concatenate_packed_rows(const ArrowSchema& schema,
                                                               const std::vector<const PackedRow*>& rows);

}  // namespace velk::ingest
