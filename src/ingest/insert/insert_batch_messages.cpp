#include "ingest/insert/insert_batch_messages.hpp"

#include "ingest/wire/protobuf_wire.hpp"

namespace velk::ingest {

std::string encode_insert_batch_request(const InsertBatchRequest& request) {
  ProtoWriter writer;
  writer.delimited_field_if_set(1, request.table);
  writer.delimited_field_if_set(2, request.arrow_ipc);
  writer.delimited_field_if_set(3, request.velk_batch_id);
  for (const BatchSpanLink& link : request.links) {
    ProtoWriter element;
    element.delimited_field_if_set(1, link.trace_id);
    element.delimited_field_if_set(2, link.span_id);
    element.varint_field_if_set(3, link.flags);
    element.delimited_field_if_set(4, link.trace_state);
    writer.delimited_field(4, element.bytes());
  }
  return writer.take();
}

InsertBatchResponse decode_insert_batch_response(std::string_view bytes) {
  ProtoReader reader(bytes);
  InsertBatchResponse response;
  while (!reader.at_end()) {
    const WireKey key = reader.read_key();
    if (key.field != 1) {
      reader.skip(key);
      continue;
    }
    try {
      ProtoReader::expect(key, WireType::Delimited);
      response.velk_batch_id = reader.read_delimited();
    } catch (ProtoDecodeError& error) {
      error.push("InsertBatchResponse", "velk_batch_id");
      throw;
    }
  }
  return response;
}

}  // namespace velk::ingest
