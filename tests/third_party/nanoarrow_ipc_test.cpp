// The kept copy of nanoarrow builds and speaks the Arrow IPC stream format as
// pyarrow does: a stream it writes is read by pyarrow, and a stream pyarrow
// writes is read by it, values and types alike.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nanoarrow/nanoarrow.hpp"
#include "nanoarrow/nanoarrow_ipc.hpp"
#include "support/oracle.hpp"

namespace {

using velk::testing::command_output;
using velk::testing::TempInputFile;

void check(ArrowErrorCode code, const ArrowError& error) { ASSERT_EQ(code, NANOARROW_OK) << error.message; }

// A schema struct<id: int64 not null, name: utf8> and its three rows, the
// second name null.
void build_rows(ArrowSchema* schema, ArrowArray* array) {
  ArrowError error{};
  ArrowSchemaInit(schema);
  check(ArrowSchemaSetTypeStruct(schema, 2), error);
  check(ArrowSchemaSetType(schema->children[0], NANOARROW_TYPE_INT64), error);
  check(ArrowSchemaSetName(schema->children[0], "id"), error);
  schema->children[0]->flags &= ~ARROW_FLAG_NULLABLE;
  check(ArrowSchemaSetType(schema->children[1], NANOARROW_TYPE_STRING), error);
  check(ArrowSchemaSetName(schema->children[1], "name"), error);

  check(ArrowArrayInitFromSchema(array, schema, &error), error);
  check(ArrowArrayStartAppending(array), error);
  const std::vector<std::pair<std::int64_t, const char*>> rows = {{1, "ada"}, {2, nullptr}, {-3, "grace é"}};
  for (const auto& [id, name] : rows) {
    check(ArrowArrayAppendInt(array->children[0], id), error);
    if (name == nullptr) {
      check(ArrowArrayAppendNull(array->children[1], 1), error);
    } else {
      check(ArrowArrayAppendString(array->children[1], ArrowCharView(name)), error);
    }
    check(ArrowArrayFinishElement(array), error);
  }
  check(ArrowArrayFinishBuildingDefault(array, &error), error);
}

std::string written_stream() {
  nanoarrow::UniqueSchema schema;
  nanoarrow::UniqueArray array;
  build_rows(schema.get(), array.get());
  ArrowError error{};
  nanoarrow::UniqueBuffer bytes;
  nanoarrow::ipc::UniqueOutputStream output;
  check(ArrowIpcOutputStreamInitBuffer(output.get(), bytes.get()), error);
  nanoarrow::ipc::UniqueWriter writer;
  check(ArrowIpcWriterInit(writer.get(), output.get()), error);
  nanoarrow::UniqueArrayView view;
  check(ArrowArrayViewInitFromSchema(view.get(), schema.get(), &error), error);
  check(ArrowArrayViewSetArray(view.get(), array.get(), &error), error);
  check(ArrowIpcWriterWriteSchema(writer.get(), schema.get(), &error), error);
  check(ArrowIpcWriterWriteArrayView(writer.get(), view.get(), &error), error);
  check(ArrowIpcWriterWriteArrayView(writer.get(), nullptr, &error), error);
  return std::string(reinterpret_cast<const char*>(bytes->data), static_cast<std::size_t>(bytes->size_bytes));
}

TEST(NanoarrowIpc, PyarrowReadsTheStreamWeWrite) {
  const TempInputFile stream(written_stream());
  const std::string script =
      "import json, sys, pyarrow as pa\n"
      "t = pa.ipc.open_stream(open(sys.argv[1], 'rb').read()).read_all()\n"
      "print(json.dumps([str(t.schema.field(i).type) + ('' if t.schema.field(i).nullable else '!')"
      " for i in range(t.num_columns)] + t.to_pylist(), ensure_ascii=False))\n";
  const TempInputFile program(script);
  EXPECT_EQ(command_output("python3 " + program.path() + " " + stream.path()),
            "[\"int64!\", \"string\", {\"id\": 1, \"name\": \"ada\"}, {\"id\": 2, \"name\": null}, "
            "{\"id\": -3, \"name\": \"grace é\"}]\n");
}

TEST(NanoarrowIpc, ReadsTheStreamPyarrowWrites) {
  const TempInputFile program(
      "import sys, pyarrow as pa\n"
      "t = pa.table({'x': pa.array([7, None, 9], pa.int32()), 'y': pa.array([b'a', b'', b'zz'])})\n"
      "with pa.ipc.new_stream(sys.stdout.buffer, t.schema) as w: w.write_table(t)\n");
  const std::string bytes = command_output("python3 " + program.path());

  ArrowError error{};
  nanoarrow::UniqueBuffer input;
  check(ArrowBufferAppend(input.get(), bytes.data(), static_cast<std::int64_t>(bytes.size())), error);
  nanoarrow::ipc::UniqueInputStream input_stream;
  check(ArrowIpcInputStreamInitBuffer(input_stream.get(), input.get()), error);
  nanoarrow::UniqueArrayStream stream;
  check(ArrowIpcArrayStreamReaderInit(stream.get(), input_stream.get(), nullptr), error);

  nanoarrow::UniqueSchema schema;
  ASSERT_EQ(stream->get_schema(stream.get(), schema.get()), NANOARROW_OK);
  nanoarrow::UniqueArray array;
  ASSERT_EQ(stream->get_next(stream.get(), array.get()), NANOARROW_OK);
  nanoarrow::UniqueArrayView view;
  check(ArrowArrayViewInitFromSchema(view.get(), schema.get(), &error), error);
  check(ArrowArrayViewSetArray(view.get(), array.get(), &error), error);

  ASSERT_EQ(view->length, 3);
  EXPECT_EQ(std::string(schema->children[0]->name), "x");
  EXPECT_EQ(ArrowArrayViewGetIntUnsafe(view->children[0], 0), 7);
  EXPECT_TRUE(ArrowArrayViewIsNull(view->children[0], 1));
  EXPECT_EQ(ArrowArrayViewGetIntUnsafe(view->children[0], 2), 9);
  const ArrowStringView last = ArrowArrayViewGetStringUnsafe(view->children[1], 2);
  EXPECT_EQ(std::string(last.data, static_cast<std::size_t>(last.size_bytes)), "zz");

  nanoarrow::UniqueArray end;
  ASSERT_EQ(stream->get_next(stream.get(), end.get()), NANOARROW_OK);
  EXPECT_EQ(end->release, nullptr) << "the stream ends after its one batch";
}

TEST(NanoarrowIpc, RefusesATruncatedStream) {
  const std::string bytes = written_stream();
  ArrowError error{};
  nanoarrow::UniqueBuffer input;
  check(ArrowBufferAppend(input.get(), bytes.data(), static_cast<std::int64_t>(bytes.size() / 2)), error);
  nanoarrow::ipc::UniqueInputStream input_stream;
  check(ArrowIpcInputStreamInitBuffer(input_stream.get(), input.get()), error);
  nanoarrow::UniqueArrayStream stream;
  check(ArrowIpcArrayStreamReaderInit(stream.get(), input_stream.get(), nullptr), error);
  nanoarrow::UniqueSchema schema;
  nanoarrow::UniqueArray array;
  const int schema_status = stream->get_schema(stream.get(), schema.get());
  const int batch_status = schema_status == NANOARROW_OK ? stream->get_next(stream.get(), array.get()) : schema_status;
  EXPECT_NE(batch_status, NANOARROW_OK);
}

}  // namespace
