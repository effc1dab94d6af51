#pragma once

// One record batch as one Arrow IPC stream (schema, the batch, end-of-stream
// marker; metadata version 5, 64-byte alignment, no compression), never
// longer than a ceiling.

#include <cstdint>
#include <string>

#include "ingest/batch/record_batch.hpp"

namespace velk::ingest {

// A growable byte buffer that refuses any write that would take it past its
// ceiling, and remembers that it did.
class BoundedBuffer {
 public:
  explicit BoundedBuffer(std::uint64_t ceiling) : ceiling_(ceiling) {}

  // Appends the bytes when they fit under the ceiling; otherwise writes
  // nothing, sets the ceiling flag and gives false.
  bool write(const void* data, std::uint64_t size);

  bool ceiling_reached() const { return ceiling_reached_; }
  const std::string& bytes() const { return bytes_; }
  std::string take_bytes() { return std::move(bytes_); }

 private:
  std::uint64_t ceiling_;
  bool ceiling_reached_ = false;
  std::string bytes_;
};

// The stream's bytes. Throws QueueError: payload_too_large when the
// stream would pass `ceiling`, schema_parse "IPC writer init failed: ",
// "IPC write failed: " or "IPC finish failed: " with the Arrow error's text
// when writing the schema, the batch or the end marker fails.
std::string encode_ipc_stream_message(const RecordBatch& batch, std::uint64_t ceiling);

}  // namespace velk::ingest
