#pragma once

// Rows of record batches copied into new batches: a batch split into
// batches of one row, and batches of one schema concatenated in order.

#include <string>
#include <variant>
#include <vector>

#include "ingest/batch/record_batch.hpp"

namespace velk::ingest {

// One batch per row, in row order, each with the batch's schema.
std::vector<RecordBatch> split_into_rows(const RecordBatch& batch);

// The rows of every batch in order, in one batch of `schema` (the batches'
// common schema); the Arrow error text when they do not concatenate.
std::variant<RecordBatch, std::string> concatenate_batches(const ArrowSchema& schema,
                                                           const std::vector<const RecordBatch*>& batches);

}  // namespace velk::ingest
