#pragma once

// The messages of gandrel's InsertBatch call (package velk.v1): the request
// that carries one sealed Arrow IPC message, and the reply naming the batch
// the service accepted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velk::ingest {

struct BatchSpanLink {
  std::string trace_id;  // 16 bytes for a well-formed id
  std::string span_id;   // 8 bytes for a well-formed id
  std::uint32_t flags = 0;
  std::string trace_state;
};

struct InsertBatchRequest {
  std::string table;          // "<namespace>.<name>"
  std::string arrow_ipc;      // one Arrow IPC stream, byte for byte
  std::string velk_batch_id;  // the 16 raw bytes of a UUIDv7
  std::vector<BatchSpanLink> links;
};

struct InsertBatchResponse {
  std::string velk_batch_id;
};

// Proto3: fields in number order, empty ones left out.
std::string encode_insert_batch_request(const InsertBatchRequest& request);

// The last field 1 wins; other fields are skipped. Throws ProtoDecodeError,
// naming InsertBatchResponse.velk_batch_id when the failure lies in it.
InsertBatchResponse decode_insert_batch_response(std::string_view bytes);

}  // namespace velk::ingest
