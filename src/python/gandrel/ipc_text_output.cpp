#include "python/gandrel/ipc_text_output.hpp"

#include <cstdint>

namespace velk::python {
namespace {

ArrowErrorCode append_to_text(ArrowIpcOutputStream* stream, const void* data, std::int64_t size, std::int64_t* written,
                              ArrowError* /*error*/) {
  static_cast<std::string*>(stream->private_data)
      ->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  *written = size;
  return NANOARROW_OK;
}

// The text stays its owner's; releasing the stream only detaches it.
void detach_text(ArrowIpcOutputStream* stream) { stream->release = nullptr; }

}  // namespace

nanoarrow::ipc::UniqueOutputStream text_output_stream(std::string& bytes) {
  nanoarrow::ipc::UniqueOutputStream output;
  output->write = &append_to_text;
  output->release = &detach_text;
  output->private_data = &bytes;
  return output;
}

}  // namespace velk::python
