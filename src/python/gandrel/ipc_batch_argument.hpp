#pragma once

// One record batch handed over as an Arrow IPC stream.

#include <string_view>

#include "ingest/batch/record_batch.hpp"

namespace velk::python {

// The stream's one batch with its schema. Refusals are the Validation
// error "<field> is invalid: <reason>": the reader's text when the schema
// or the batch cannot be read, "Arrow IPC stream carries no batch", or
// "one write carries exactly one Arrow batch" when anything follows it.
ingest::RecordBatch single_batch_from_ipc(std::string_view field, std::string_view bytes);

}  // namespace velk::python
