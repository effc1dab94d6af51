#include "ingest/insert/insert_batch_messages.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ingest/wire/protobuf_wire.hpp"
#include "support/oracle.hpp"

namespace velk::ingest {
namespace {

// The request read by Python's protobuf runtime from a schema of the same
// field numbers.
TEST(InsertBatchMessages, ProtobufReadsTheRequest) {
  InsertBatchRequest request{"obs.spans", std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8), std::string(16, '\x01'), {}};
  request.links.push_back({std::string(16, '\x0A'), std::string(8, '\x0B'), 1, "k=v"});
  request.links.push_back({std::string(16, '\x0C'), std::string(8, '\x0D'), 0, ""});
  const velk::testing::TempInputFile bytes(encode_insert_batch_request(request));
  const velk::testing::TempInputFile program(
      "import sys\n"
      "from google.protobuf import descriptor_pb2, descriptor_pool, message_factory\n"
      "f = descriptor_pb2.FileDescriptorProto(name='i.proto', package='velk.v1', syntax='proto3')\n"
      "l = f.message_type.add(name='BatchSpanLink')\n"
      "l.field.add(name='trace_id', number=1, type=12, label=1)\n"
      "l.field.add(name='span_id', number=2, type=12, label=1)\n"
      "l.field.add(name='flags', number=3, type=13, label=1)\n"
      "l.field.add(name='trace_state', number=4, type=9, label=1)\n"
      "r = f.message_type.add(name='InsertBatchRequest')\n"
      "r.field.add(name='table', number=1, type=9, label=1)\n"
      "r.field.add(name='arrow_ipc', number=2, type=12, label=1)\n"
      "r.field.add(name='velk_batch_id', number=3, type=12, label=1)\n"
      "r.field.add(name='links', number=4, type=11, label=3, type_name='.velk.v1.BatchSpanLink')\n"
      "pool = descriptor_pool.DescriptorPool(); pool.Add(f)\n"
      "Request = message_factory.GetMessageClass(pool.FindMessageTypeByName('velk.v1.InsertBatchRequest'))\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "m = Request(); m.ParseFromString(data)\n"
      "print(m.table, m.arrow_ipc.hex(), m.velk_batch_id.hex(), len(m.links))\n"
      "for link in m.links: print(link.trace_id.hex(), link.span_id.hex(), link.flags, repr(link.trace_state))\n"
      "print(m.SerializeToString() == data)\n");
  EXPECT_EQ(velk::testing::command_output("python3 " + program.path() + " " + bytes.path()),
            "obs.spans ffffffff00000000 01010101010101010101010101010101 2\n"
            "0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a 0b0b0b0b0b0b0b0b 1 'k=v'\n"
            "0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c 0d0d0d0d0d0d0d0d 0 ''\n"
            "True\n")
      << "field order and empty fields as protobuf writes them";
}

TEST(InsertBatchMessages, DecodesTheReply) {
  ProtoWriter reply;
  reply.delimited_field(1, "first");
  reply.varint_field(7, 3);
  reply.delimited_field(1, "last");
  EXPECT_EQ(decode_insert_batch_response(reply.bytes()).velk_batch_id, "last");
  EXPECT_EQ(decode_insert_batch_response("").velk_batch_id, "");

  ProtoWriter wrong;
  wrong.varint_field(1, 5);
  try {
    decode_insert_batch_response(wrong.bytes());
    FAIL() << "refused";
  } catch (const ProtoDecodeError& error) {
    EXPECT_STREQ(error.what(),
                 "failed to decode Protobuf message: InsertBatchResponse.velk_batch_id: invalid wire type: 0 "
                 "(expected 2)");
  }
  EXPECT_THROW(decode_insert_batch_response(std::string("\x0A\x09short", 7)), ProtoDecodeError);
}

}  // namespace
}  // namespace velk::ingest
