#pragma once

// The checks every frame of a query's answer passes before it is handed
// on, in order: its Arrow content, its place in the schema, batches,
// terminal order, and the terminal's own rules.

#include <cstdint>
#include <optional>
#include <variant>

#include "gandrel/query/arrow_stream_decoder.hpp"
#include "gandrel/query/validated_terminal.hpp"
#include "ingest/batch/record_batch.hpp"
#include "ingest/query/query_frames.hpp"

namespace velk::gandrel {

// A schema frame that passed: the answer's schema is now known.
struct SchemaAccepted {};

// A frame after validation: the schema, one record batch, or the terminal.
using ValidatedFrame = std::variant<SchemaAccepted, ingest::RecordBatch, ValidatedQueryTerminal>;

class QueryFrameValidator {
 public:
  // Validates the next frame of the stream. Throws QueryStreamFailure
  // (protocol violation or malformed content); the validator is then not
  // used again.
  ValidatedFrame validate(ingest::QueryStreamFrame frame);

  // The answer's schema, once its frame passed.
  const ArrowSchema* schema() const { return schema_seen_ ? arrow_.schema() : nullptr; }
  // The terminal, once accepted.
  const std::optional<ValidatedQueryTerminal>& accepted_terminal() const { return terminal_; }

 private:
  // Step 1: the Arrow content of a schema or batch frame.
  void check_schema_content(const ingest::QuerySchemaFrame& frame);
  ingest::RecordBatch check_batch_content(const ingest::QueryBatchFrame& frame);
  // Step 3: the end-of-stream marker of a success or degraded terminal.
  void close_arrow_stream(const ValidatedQueryTerminal& terminal);

  ArrowStreamDecoder arrow_;
  bool schema_seen_ = false;
  bool end_of_stream_seen_ = false;
  std::uint64_t validated_rows_ = 0;
  std::optional<ValidatedQueryTerminal> terminal_;
};

}  // namespace velk::gandrel
