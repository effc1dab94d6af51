// An Arrow IPC stream read whole from bytes at any address.

#include "gandrel/query/arrow_stream_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velk::gandrel {
namespace {

void check_stream_step(ArrowErrorCode code, const ArrowError& error) { ASSERT_EQ(code, NANOARROW_OK) << error.message; }

// struct<name: utf8> with the rows "ada", "grace", written as one stream.
std::string names_stream() {
  ArrowError error{};
  nanoarrow::UniqueSchema schema;
  ArrowSchemaInit(schema.get());
  check_stream_step(ArrowSchemaSetTypeStruct(schema.get(), 1), error);
  check_stream_step(ArrowSchemaSetType(schema->children[0], NANOARROW_TYPE_STRING), error);
  check_stream_step(ArrowSchemaSetName(schema->children[0], "name"), error);
  nanoarrow::UniqueArray array;
  check_stream_step(ArrowArrayInitFromSchema(array.get(), schema.get(), &error), error);
  check_stream_step(ArrowArrayStartAppending(array.get()), error);
  for (const char* name : {"ada", "grace"}) {
    check_stream_step(ArrowArrayAppendString(array->children[0], ArrowCharView(name)), error);
    check_stream_step(ArrowArrayFinishElement(array.get()), error);
  }
  check_stream_step(ArrowArrayFinishBuildingDefault(array.get(), &error), error);

  nanoarrow::UniqueBuffer bytes;
  nanoarrow::ipc::UniqueOutputStream output;
  check_stream_step(ArrowIpcOutputStreamInitBuffer(output.get(), bytes.get()), error);
  nanoarrow::ipc::UniqueWriter writer;
  check_stream_step(ArrowIpcWriterInit(writer.get(), output.get()), error);
  nanoarrow::UniqueArrayView view;
  check_stream_step(ArrowArrayViewInitFromSchema(view.get(), schema.get(), &error), error);
  check_stream_step(ArrowArrayViewSetArray(view.get(), array.get(), &error), error);
  check_stream_step(ArrowIpcWriterWriteSchema(writer.get(), schema.get(), &error), error);
  check_stream_step(ArrowIpcWriterWriteArrayView(writer.get(), view.get(), &error), error);
  check_stream_step(ArrowIpcWriterWriteArrayView(writer.get(), nullptr, &error), error);
  return std::string(reinterpret_cast<const char*>(bytes->data), static_cast<std::size_t>(bytes->size_bytes));
}

// A frame's bytes may sit at any address: the record batch's 32-bit offsets
// are then read from an odd one unless the decoder aligns them first (the
// sanitizer build stops on the misaligned load).
TEST(ArrowStreamDecoder, ReadsAStreamWhoseBytesStartAtAnOddAddress) {
  const std::string stream = names_stream();
  for (std::size_t shift = 0; shift < 8; ++shift) {
    SCOPED_TRACE(shift);
    const std::string held = std::string(shift, '\0') + stream;
    ArrowStreamDecoder decoder;
    const ArrowStreamDecoder::Piece piece = decoder.start(std::string_view(held).substr(shift));
    EXPECT_TRUE(piece.ended);
    ASSERT_EQ(piece.batches.size(), 1U);
    const ingest::RecordBatch& batch = piece.batches.front();
    nanoarrow::UniqueArrayView view;
    ArrowError error{};
    check_stream_step(ArrowArrayViewInitFromSchema(view.get(), batch.schema.get(), &error), error);
    check_stream_step(ArrowArrayViewSetArray(view.get(), batch.array.get(), &error), error);
    ASSERT_EQ(batch.rows(), 2);
    const ArrowStringView second = ArrowArrayViewGetStringUnsafe(view->children[0], 1);
    EXPECT_EQ(std::string_view(second.data, static_cast<std::size_t>(second.size_bytes)), "grace");
  }
}

}  // namespace
}  // namespace velk::gandrel
