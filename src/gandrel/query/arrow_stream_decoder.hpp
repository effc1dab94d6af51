#pragma once

// One Arrow IPC stream read in pieces: the schema message first, then
// dictionary and record batch messages, then the end-of-stream marker. Each
// piece holds whole messages. Every length and offset in the bytes is
// checked before it is used, and record batches are validated in full.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ingest/batch/record_batch.hpp"
#include "nanoarrow/nanoarrow.hpp"
#include "nanoarrow/nanoarrow_ipc.hpp"
#include "spec/error/catalogue_failure.hpp"

namespace velk::gandrel {

// Why the bytes are not a valid Arrow IPC stream; the Arrow library's text.
// Raised as the query stream's protocol error.
class ArrowStreamError : public spec::CatalogueFailure {
 public:
  explicit ArrowStreamError(std::string text) : spec::CatalogueFailure(std::move(text)) {}
  spec::VelkError to_velk_error() const override;
};

class ArrowStreamDecoder {
 public:
  ArrowStreamDecoder();
  ~ArrowStreamDecoder();
  ArrowStreamDecoder(const ArrowStreamDecoder&) = delete;
  ArrowStreamDecoder& operator=(const ArrowStreamDecoder&) = delete;

  // What one piece held: its record batches in order (dictionary batches
  // are absorbed), and whether it ended with the end-of-stream marker.
  struct Piece {
    std::vector<ingest::RecordBatch> batches;
    bool ended = false;
  };

  // The head of the stream: a schema message, then what follows it. Throws
  // ArrowStreamError.
  Piece start(std::string_view bytes);
  // A later piece. Throws ArrowStreamError, also for bytes after the
  // end-of-stream marker.
  Piece feed(std::string_view bytes);

  bool ended() const { return ended_; }
  // The stream's schema, once started.
  const ArrowSchema* schema() const { return schema_->release != nullptr ? schema_.get() : nullptr; }

 private:
  // Reads the messages of `bytes` from `offset` on.
  Piece read_messages(std::string_view bytes, std::size_t offset);
  [[noreturn]] void fail(std::string_view context) const;

  nanoarrow::ipc::UniqueDecoder decoder_;
  nanoarrow::UniqueSchema schema_;
  ArrowIpcDictionaries dictionaries_{};
  bool has_dictionaries_ = false;
  bool ended_ = false;
  mutable ArrowError error_{};
};

}  // namespace velk::gandrel
