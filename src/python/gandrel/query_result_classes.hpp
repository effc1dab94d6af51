#pragma once

// The Python classes `QueryResult` (one query's collected answer) and
// `QueryTerminal` (a typed view of one validated terminal frame) of
// velk._velk.gandrel.

#include <memory>
#include <vector>

#include "gandrel/query/query_stream.hpp"
#include "gandrel/query/validated_terminal.hpp"
#include "ingest/batch/record_batch.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

struct QueryTerminalObject {
  gandrel::ValidatedQueryTerminal terminal;
};

struct QueryResultObject {
  // Shared by every record batch of the answer.
  std::shared_ptr<const nanoarrow::UniqueSchema> schema;
  std::vector<ingest::RecordBatch> batches;
  gandrel::ValidatedQueryTerminal terminal;
};

// Moves a collected answer into its Python object.
QueryResultObject query_result_from_collected(gandrel::CollectedQuery collected);

template <>
const ClassSpec& class_spec<QueryTerminalObject>();
template <>
const ClassSpec& class_spec<QueryResultObject>();

}  // namespace velk::python
