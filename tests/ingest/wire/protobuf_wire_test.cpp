#include "ingest/wire/protobuf_wire.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/oracle.hpp"

namespace velk::ingest {
namespace {

std::string wire(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

std::string skip_failure(const std::string& bytes) {
  try {
    ProtoReader reader(bytes);
    while (!reader.at_end()) reader.skip(reader.read_key());
  } catch (const ProtoDecodeError& error) {
    return error.what();
  }
  return "read";
}

TEST(ProtobufWire, SkipsEveryWireTypeAndRefusesBrokenKeys) {
  struct Case {
    std::string bytes;
    std::string outcome;
  };
  const std::string prefix = "failed to decode Protobuf message: ";
  const Case cases[] = {
      {wire({0x08, 0x96, 0x01, 0x11, 1, 2, 3, 4, 5, 6, 7, 8, 0x1A, 0x02, 'h', 'i', 0x25, 1, 2, 3, 4}), "read"},
      {wire({0x23, 0x08, 0x01, 0x2B, 0x2C, 0x24}), "read"},  // group 4 holding group 5, both closed
      {wire({0x23, 0x08, 0x01, 0x2C}), prefix + "unexpected end group tag"},
      {wire({0x24}), prefix + "unexpected end group tag"},
      {wire({0x0E}), prefix + "invalid wire type value: 6"},
      {wire({0x00}), prefix + "invalid tag value: 0"},
      {wire({0x80, 0x80, 0x80, 0x80, 0x10}), prefix + "invalid key value: 4294967296"},
      {wire({0x08, 0x80}), prefix + "invalid varint"},
      {wire({0x0A, 0x05, 'a'}), prefix + "buffer underflow"},
      {wire({0x09, 1, 2}), prefix + "buffer underflow"},
  };
  for (const Case& c : cases) EXPECT_EQ(skip_failure(c.bytes), c.outcome);
}

TEST(ProtobufWire, LimitsTheNestingOfGroups) {
  std::string nested;
  for (int i = 0; i < ProtoReader::kMaxDepth; ++i) nested += wire({0x0B});
  for (int i = 0; i < ProtoReader::kMaxDepth; ++i) nested += wire({0x0C});
  EXPECT_EQ(skip_failure(nested), "read");
  EXPECT_EQ(skip_failure(wire({0x0B}) + nested + wire({0x0C})),
            "failed to decode Protobuf message: recursion limit reached");
}

TEST(ProtobufWire, NamesThePathInnermostFirst) {
  ProtoDecodeError error("invalid varint");
  error.push("Inner", "value");
  error.push("Outer", "inner");
  EXPECT_STREQ(error.what(), "failed to decode Protobuf message: Inner.value: Outer.inner: invalid varint");
}

// Python's protobuf runtime reads what we write: a Struct-free check with
// the well-known Duration message (seconds = 1, nanos = 500).
TEST(ProtobufWire, WritesWhatProtobufReads) {
  ProtoWriter writer;
  writer.varint_field_if_set(1, 1234567890123);
  writer.varint_field_if_set(2, 0);
  writer.varint_field(2, 500);
  const velk::testing::TempInputFile bytes(writer.bytes());
  const velk::testing::TempInputFile program(
      "import sys\n"
      "from google.protobuf.duration_pb2 import Duration\n"
      "d = Duration(); d.ParseFromString(open(sys.argv[1], 'rb').read()); print(d.seconds, d.nanos)\n");
  EXPECT_EQ(velk::testing::command_output("python3 " + program.path() + " " + bytes.path()), "1234567890123 500\n");
}

}  // namespace
}  // namespace velk::ingest
