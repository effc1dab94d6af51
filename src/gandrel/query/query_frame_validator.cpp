#include "gandrel/query/query_frame_validator.hpp"

#include <limits>
#include <utility>

#include "gandrel/query/query_stream_failure.hpp"

namespace velk::gandrel {

void QueryFrameValidator::check_schema_content(const ingest::QuerySchemaFrame& frame) {
  if (arrow_.schema() != nullptr) throw QueryStreamFailure::protocol("query stream carries more than one schema frame");
  ArrowStreamDecoder::Piece piece;
  try {
    piece = arrow_.start(frame.arrow_ipc_schema);
  } catch (const ArrowStreamError& failure) {
    throw QueryStreamFailure::content(failure.what());
  }
  if (!piece.batches.empty()) {
    throw QueryStreamFailure::content("schema frame unexpectedly contains a record batch");
  }
}

ingest::RecordBatch QueryFrameValidator::check_batch_content(const ingest::QueryBatchFrame& frame) {
  if (arrow_.schema() == nullptr) throw QueryStreamFailure::protocol("batch arrived before schema");
  if (end_of_stream_seen_) throw QueryStreamFailure::protocol("query stream frame arrived after its end-of-stream");
  ArrowStreamDecoder::Piece piece;
  try {
    piece = arrow_.feed(frame.arrow_ipc_batch);
  } catch (const ArrowStreamError& failure) {
    throw QueryStreamFailure::content(failure.what());
  }
  if (piece.batches.size() > 1) throw QueryStreamFailure::content("batch frame contains more than one record batch");
  if (piece.batches.empty()) throw QueryStreamFailure::content("batch frame contains no record batch");
  // The record batch is decoded against the schema the stream declared, so
  // its schema is that schema.
  return std::move(piece.batches.front());
}

void QueryFrameValidator::close_arrow_stream(const ValidatedQueryTerminal& terminal) {
  ArrowStreamDecoder::Piece piece;
  try {
    piece = arrow_.feed(terminal.frame.arrow_ipc_eos);
  } catch (const ArrowStreamError& failure) {
    throw QueryStreamFailure::content(failure.what());
  }
  if (!piece.batches.empty()) {
    throw QueryStreamFailure::content("query end-of-stream unexpectedly contains a record batch");
  }
  if (!arrow_.ended()) throw QueryStreamFailure::content("Arrow IPC stream does not end with its end-of-stream marker");
  end_of_stream_seen_ = true;
}

ValidatedFrame QueryFrameValidator::validate(ingest::QueryStreamFrame frame) {
  // Step 1: Arrow content.
  std::optional<ingest::RecordBatch> batch;
  if (const auto* schema = std::get_if<ingest::QuerySchemaFrame>(&frame)) check_schema_content(*schema);
  if (const auto* batch_frame = std::get_if<ingest::QueryBatchFrame>(&frame)) {
    batch = check_batch_content(*batch_frame);
  }

  // Step 2: order.
  if (terminal_) throw QueryStreamFailure::protocol("query stream frame arrived after terminal");
  if (std::holds_alternative<std::monostate>(frame)) {
    throw QueryStreamFailure::protocol("query stream frame is missing its frame payload");
  }
  auto* raw_terminal = std::get_if<ingest::QueryTerminalFrame>(&frame);
  if (raw_terminal != nullptr && !schema_seen_) {
    throw QueryStreamFailure::protocol("query stream frame violates schema/batch/terminal order");
  }
  if (batch) {
    const auto rows = static_cast<std::uint64_t>(batch->rows());
    if (rows > std::numeric_limits<std::uint64_t>::max() - validated_rows_) {
      throw QueryStreamFailure::protocol("query stream row count overflow");
    }
    validated_rows_ += rows;
    return std::move(*batch);
  }
  if (raw_terminal == nullptr) {
    schema_seen_ = true;
    return SchemaAccepted{};
  }
  std::variant<ValidatedQueryTerminal, std::string> checked =
      validate_query_terminal(std::move(*raw_terminal), validated_rows_);
  if (auto* refusal = std::get_if<std::string>(&checked)) throw QueryStreamFailure::protocol(std::move(*refusal));
  terminal_ = std::get<ValidatedQueryTerminal>(std::move(checked));

  // Step 3: the end of the Arrow stream.
  if (terminal_->outcome() != QueryOutcome::Failed) close_arrow_stream(*terminal_);
  return *terminal_;
}

}  // namespace velk::gandrel
