#include "python/gandrel/ipc_batch_argument.hpp"

#include <cstdint>
#include <string>

#include "nanoarrow/nanoarrow.hpp"
#include "nanoarrow/nanoarrow_ipc.hpp"
#include "python/convert/conversion_failures.hpp"

namespace velk::python {
namespace {

std::string last_error(ArrowArrayStream& stream) {
  const char* text = stream.get_last_error(&stream);
  return text == nullptr ? std::string("invalid Arrow IPC stream") : std::string(text);
}

}  // namespace

ingest::RecordBatch single_batch_from_ipc(std::string_view field, std::string_view bytes) {
  nanoarrow::UniqueBuffer buffer;
  ArrowBufferAppend(buffer.get(), bytes.data(), static_cast<std::int64_t>(bytes.size()));
  nanoarrow::ipc::UniqueInputStream input;
  ArrowIpcInputStreamInitBuffer(input.get(), buffer.get());
  nanoarrow::UniqueArrayStream stream;
  ArrowIpcArrayStreamReaderInit(stream.get(), input.get(), nullptr);
  ingest::RecordBatch batch;
  if (stream->get_schema(stream.get(), batch.schema.get()) != NANOARROW_OK) {
    throw field_invalid_error(field, last_error(*stream.get()));
  }
  if (stream->get_next(stream.get(), batch.array.get()) != NANOARROW_OK) {
    throw field_invalid_error(field, last_error(*stream.get()));
  }
  if (batch.array->release == nullptr) throw field_invalid_error(field, "Arrow IPC stream carries no batch");
  nanoarrow::UniqueArray extra;
  if (stream->get_next(stream.get(), extra.get()) != NANOARROW_OK || extra->release != nullptr) {
    throw field_invalid_error(field, "one write carries exactly one Arrow batch");
  }
  return batch;
}

}  // namespace velk::python
