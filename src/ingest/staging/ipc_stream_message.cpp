#include "ingest/staging/ipc_stream_message.hpp"

#include <algorithm>
#include <cstring>

#include "ingest/queue/queue_error.hpp"
#include "nanoarrow/nanoarrow_ipc.hpp"

namespace velk::ingest {
namespace {

constexpr const char* kCeilingText = "IPC stream exceeds the message ceiling";

ArrowErrorCode write_bounded(ArrowIpcOutputStream* stream, const void* data, std::int64_t size, std::int64_t* written,
                             ArrowError* error) {
  auto* buffer = static_cast<BoundedBuffer*>(stream->private_data);
  if (!buffer->write(data, static_cast<std::uint64_t>(size))) {
    ArrowErrorSet(error, "%s", kCeilingText);
    *written = 0;
    return EIO;
  }
  *written = size;
  return NANOARROW_OK;
}

// The buffer stays the caller's; releasing the stream only detaches it.
void release_bounded(ArrowIpcOutputStream* stream) { stream->release = nullptr; }

}  // namespace

bool BoundedBuffer::write(const void* data, std::uint64_t size) {
  const std::uint64_t length = bytes_.size();
  if (size > ceiling_ || length > ceiling_ - size) {
    ceiling_reached_ = true;
    return false;
  }
  const std::uint64_t needed = length + size;
  if (needed > bytes_.capacity()) {
    bytes_.reserve(
        static_cast<std::size_t>(std::min(std::max<std::uint64_t>(bytes_.capacity() * 2, needed), ceiling_)));
  }
  bytes_.append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  return true;
}

std::string encode_ipc_stream_message(const RecordBatch& batch, std::uint64_t ceiling) {
  BoundedBuffer buffer(ceiling);
  nanoarrow::ipc::UniqueOutputStream output;
  output->write = &write_bounded;
  output->release = &release_bounded;
  output->private_data = &buffer;

  ArrowError error{};
  const auto refuse = [&](const char* prefix) -> QueueError {
    if (buffer.ceiling_reached()) return QueueError::payload_too_large();
    return QueueError::schema_parse(std::string(prefix) + error.message);
  };
  nanoarrow::ipc::UniqueWriter writer;
  if (ArrowIpcWriterInit(writer.get(), output.get()) != NANOARROW_OK ||
      ArrowIpcWriterWriteSchema(writer.get(), batch.schema.get(), &error) != NANOARROW_OK) {
    throw refuse("IPC writer init failed: ");
  }
  nanoarrow::UniqueArrayView view;
  if (ArrowArrayViewInitFromSchema(view.get(), batch.schema.get(), &error) != NANOARROW_OK ||
      ArrowArrayViewSetArray(view.get(), batch.array.get(), &error) != NANOARROW_OK ||
      ArrowIpcWriterWriteArrayView(writer.get(), view.get(), &error) != NANOARROW_OK) {
    throw refuse("IPC write failed: ");
  }
  if (ArrowIpcWriterWriteArrayView(writer.get(), nullptr, &error) != NANOARROW_OK) {
    throw refuse("IPC finish failed: ");
  }
  if (buffer.ceiling_reached()) throw QueueError::payload_too_large();
  return buffer.take_bytes();
}

}  // namespace velk::ingest
