#include "ingest/query/query_frames.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ingest/wire/protobuf_wire.hpp"
#include "support/oracle.hpp"

namespace velk::ingest {
namespace {

std::string decode_failure(const std::string& bytes) {
  try {
    decode_query_stream_frame(bytes);
  } catch (const ProtoDecodeError& error) {
    return error.what();
  }
  return "decoded";
}

std::string framed(std::uint32_t field, const std::string& body) {
  ProtoWriter writer;
  writer.delimited_field(field, body);
  return writer.take();
}

TEST(QueryFrames, DecodesATerminalWithMixedWarningsAndCompletions) {
  ProtoWriter completion;
  completion.varint_field(1, 3);
  completion.varint_field(2, 2);
  ProtoWriter terminal;
  terminal.varint_field(1, 2);
  terminal.varint_field(3, 1234);
  terminal.delimited_field(4, std::string("\x01\x02", 2));  // packed run
  terminal.varint_field(4, 1);                              // one value
  terminal.delimited_field(5, completion.bytes());
  terminal.delimited_field(6, "unused");
  terminal.varint_field(6, 9);
  terminal.delimited_field(7, std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8));
  terminal.varint_field(8, 2);
  const QueryStreamFrame frame = decode_query_stream_frame(framed(3, terminal.bytes()));
  const auto& decoded = std::get<QueryTerminalFrame>(frame);
  EXPECT_EQ(decoded.outcome, 2u);
  EXPECT_EQ(decoded.row_count, 1234u);
  EXPECT_EQ(decoded.warnings, (std::vector<std::uint32_t>{1, 2, 1}));
  EXPECT_EQ(decoded.query_class, QueryClass::Analytical);
  std::string json;
  write_source_completion_member(json, decoded.source_completion);
  json += ',';
  write_arrow_ipc_eos_member(json, decoded.arrow_ipc_eos);
  EXPECT_EQ(json, R"("source_completion":[{"source":"live_tail","outcome":"unavailable"}],)"
                  R"("arrow_ipc_eos":[255,255,255,255,0,0,0,0])");
  std::string empty;
  write_source_completion_member(empty, {});
  write_arrow_ipc_eos_member(empty, "");
  EXPECT_EQ(empty, R"("source_completion":[]"arrow_ipc_eos":[])");
}

TEST(QueryFrames, KeepsAQueryClassNumberWithoutAName) {
  for (const std::uint32_t number : {0u, 3u}) {
    ProtoWriter terminal;
    terminal.varint_field(8, number);
    const auto decoded = std::get<QueryTerminalFrame>(decode_query_stream_frame(framed(3, terminal.bytes())));
    EXPECT_EQ(static_cast<std::uint32_t>(decoded.query_class), number);
    EXPECT_FALSE(query_class_name(decoded.query_class)) << number;
  }
  EXPECT_EQ(query_class_name(QueryClass::Interactive), "interactive");
}

TEST(QueryFrames, MergesFramesOfOneKindAndReplacesOnAnother) {
  ProtoWriter batch;
  batch.delimited_field(1, "first");
  batch.delimited_field(1, "second");
  EXPECT_EQ(std::get<QueryBatchFrame>(decode_query_stream_frame(framed(2, batch.bytes()))).arrow_ipc_batch, "second");

  ProtoWriter fingerprint;
  fingerprint.delimited_field(1, "fp");
  ProtoWriter schema;
  schema.delimited_field(2, "ipc");
  const auto merged = decode_query_stream_frame(framed(1, fingerprint.bytes()) + framed(1, schema.bytes()));
  EXPECT_EQ(std::get<QuerySchemaFrame>(merged).schema_fingerprint, "fp");
  EXPECT_EQ(std::get<QuerySchemaFrame>(merged).arrow_ipc_schema, "ipc");

  const auto replaced = decode_query_stream_frame(framed(1, fingerprint.bytes()) + framed(2, batch.bytes()));
  EXPECT_TRUE(std::holds_alternative<QueryBatchFrame>(replaced));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(decode_query_stream_frame("")));
  ProtoWriter unknown;
  unknown.varint_field(9, 1);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(decode_query_stream_frame(unknown.bytes())));
}

TEST(QueryFrames, NamesThePathOfAFailingField) {
  ProtoWriter bad_outcome;
  bad_outcome.delimited_field(1, "x");
  EXPECT_EQ(decode_failure(framed(3, bad_outcome.bytes())),
            "failed to decode Protobuf message: QueryTerminalFrame.outcome: QueryStreamFrame.frame: "
            "invalid wire type: 2 (expected 0)");

  ProtoWriter bad_fingerprint;
  bad_fingerprint.delimited_field(1, "\xC3\x28");
  EXPECT_EQ(decode_failure(framed(1, bad_fingerprint.bytes())),
            "failed to decode Protobuf message: QuerySchemaFrame.schema_fingerprint: QueryStreamFrame.frame: "
            "invalid string value: data is not UTF-8 encoded");

  ProtoWriter completion;
  completion.delimited_field(2, "x");
  ProtoWriter terminal;
  terminal.delimited_field(5, completion.bytes());
  EXPECT_EQ(decode_failure(framed(3, terminal.bytes())),
            "failed to decode Protobuf message: SourceCompletion.outcome: QueryTerminalFrame.source_completion: "
            "QueryStreamFrame.frame: invalid wire type: 2 (expected 0)");

  ProtoWriter packed;
  packed.delimited_field(4, "\x80");
  EXPECT_EQ(decode_failure(framed(3, packed.bytes())),
            "failed to decode Protobuf message: QueryTerminalFrame.warnings: QueryStreamFrame.frame: invalid varint");
}

// Frames written by Python's protobuf runtime from a schema of the same
// field numbers decode to the same values.
TEST(QueryFrames, DecodesFramesProtobufWrites) {
  const velk::testing::TempInputFile program(
      "import sys\n"
      "from google.protobuf import descriptor_pb2, descriptor_pool, message_factory\n"
      "f = descriptor_pb2.FileDescriptorProto(name='q.proto', package='t', syntax='proto3')\n"
      "sc = f.message_type.add(name='SourceCompletion')\n"
      "sc.field.add(name='source', number=1, type=13, label=1)\n"
      "sc.field.add(name='outcome', number=2, type=13, label=1)\n"
      "t = f.message_type.add(name='QueryTerminalFrame')\n"
      "t.field.add(name='outcome', number=1, type=13, label=1)\n"
      "t.field.add(name='row_count', number=3, type=4, label=1)\n"
      "t.field.add(name='warnings', number=4, type=13, label=3)\n"
      "t.field.add(name='source_completion', number=5, type=11, label=3, type_name='.t.SourceCompletion')\n"
      "t.field.add(name='arrow_ipc_eos', number=7, type=12, label=1)\n"
      "s = f.message_type.add(name='QueryStreamFrame')\n"
      "s.field.add(name='terminal', number=3, type=11, label=1, type_name='.t.QueryTerminalFrame')\n"
      "pool = descriptor_pool.DescriptorPool(); pool.Add(f)\n"
      "Frame = message_factory.GetMessageClass(pool.FindMessageTypeByName('t.QueryStreamFrame'))\n"
      "m = Frame()\n"
      "m.terminal.outcome = 1; m.terminal.row_count = 2**40; m.terminal.warnings.extend([2, 1])\n"
      "c = m.terminal.source_completion.add(); c.source = 1; c.outcome = 1\n"
      "m.terminal.arrow_ipc_eos = bytes([255, 255, 255, 255, 0, 0, 0, 0])\n"
      "sys.stdout.buffer.write(m.SerializeToString())\n");
  const std::string bytes = velk::testing::command_output("python3 " + program.path());
  const QueryStreamFrame frame = decode_query_stream_frame(bytes);
  const auto& terminal = std::get<QueryTerminalFrame>(frame);
  EXPECT_EQ(terminal.outcome, 1u);
  EXPECT_EQ(terminal.row_count, std::uint64_t{1} << 40);
  EXPECT_EQ(terminal.warnings, (std::vector<std::uint32_t>{2, 1})) << "a packed run, as proto3 writes it";
  ASSERT_EQ(terminal.source_completion.size(), 1u);
  EXPECT_EQ(*query_source_name(terminal.source_completion[0].source), "iceberg");
  EXPECT_EQ(terminal.arrow_ipc_eos.size(), 8u);
  EXPECT_FALSE(query_outcome_name(0));
  EXPECT_FALSE(query_outcome_name(4));
}

}  // namespace
}  // namespace velk::ingest
