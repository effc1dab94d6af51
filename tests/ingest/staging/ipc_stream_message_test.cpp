// The encoder writes one whole IPC stream or nothing past its ceiling.

#include "ingest/staging/ipc_stream_message.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/batch/row_batch_fixture.hpp"
#include "ingest/queue/queue_error.hpp"

namespace velk::ingest::ipc_stream_tests {
namespace {

using namespace velk::ingest::row_batch_fixture;  // NOLINT

RecordBatch batch_of(const std::string& text) {
  const std::vector<ArrowField> fields = {scalar("s", ArrowTypeId::Utf8)};
  auto built = build_struct_columns(fields, "", row_cells({R"({"s": ")" + text + R"("})"}));
  return std::get<RecordBatch>(assemble_record_batch(std::move(std::get<StructColumns>(built).columns), fields, 1));
}

TEST(IpcStreamMessage, EndsWithTheEndOfStreamMarker) {
  const std::string stream = encode_ipc_stream_message(batch_of("x"), 1 << 20);
  ASSERT_GE(stream.size(), 8u);
  EXPECT_EQ(stream.substr(0, 4), std::string(4, '\xff')) << "continuation marker first";
  EXPECT_EQ(stream.substr(stream.size() - 8), std::string("\xff\xff\xff\xff\0\0\0\0", 8));
  EXPECT_EQ(stream.size() % 8, 0u);
}

TEST(IpcStreamMessage, AStreamPastTheCeilingIsPayloadTooLarge) {
  const RecordBatch batch = batch_of(std::string(1000, 'x'));
  const std::string stream = encode_ipc_stream_message(batch, 1 << 20);
  EXPECT_EQ(encode_ipc_stream_message(batch, stream.size()), stream) << "a stream exactly at the ceiling fits";
  try {
    encode_ipc_stream_message(batch, stream.size() - 1);
    FAIL() << "one byte less is refused";
  } catch (const QueueError& error) {
    EXPECT_EQ(error.kind(), QueueError::Kind::PayloadTooLarge);
  }
}

TEST(IpcStreamMessage, TheBufferNeverGrowsPastItsCeiling) {
  BoundedBuffer buffer(10);
  EXPECT_TRUE(buffer.write("0123456", 7));
  EXPECT_FALSE(buffer.write("789a", 4));
  EXPECT_TRUE(buffer.ceiling_reached());
  EXPECT_EQ(buffer.bytes(), "0123456") << "a refused write leaves nothing";
  EXPECT_TRUE(buffer.write("789", 3));
  EXPECT_EQ(buffer.bytes(), "0123456789");
}

}  // namespace
}  // namespace velk::ingest::ipc_stream_tests
