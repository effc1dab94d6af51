#pragma once

// The sink of a handle built for queries only: every send is refused at
// once, naming the table.

#include "ingest/staging/insert_batch_sink.hpp"

namespace velk::gandrel {

class QueryOnlySink : public ingest::InsertBatchSink {
 public:
  // Terminal: VELK_SPEC_400_VALIDATION "this Gandrel client was built with
  // Gandrel::query_only and cannot write", details {"table": the table}.
  runtime::Task<ingest::SendOutcome> send(const ingest::SealedMessage& message) override;
};

}  // namespace velk::gandrel
