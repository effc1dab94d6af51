#include "net/stream/protobuf_frames.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/hex.hpp"
#include "net/stream/chunked_feed.hpp"
#include "support/oracle.hpp"

namespace velk::net {
namespace {

std::string frame_bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// What a decoder makes of the chunks, bodies or the error text.
std::vector<std::string> read_frames(const std::vector<std::string_view>& chunks,
                                     std::uint64_t maximum = FrameDecoder::kQueryFrameMaximum) {
  FrameDecoder decoder(maximum);
  std::vector<std::string> read;
  try {
    for (const std::string_view chunk : chunks) {
      for (std::string& body : decoder.feed(chunk)) read.push_back(std::move(body));
    }
    decoder.finish();
  } catch (const FrameCodecError& error) {
    read.push_back(std::string("error: ") + error.what());
  }
  return read;
}

TEST(ProtobufFrames, ReadsFramesCutAnywhere) {
  const std::string body(300, 'q');
  const std::string stream = encode_protobuf_frame("ab") + encode_protobuf_frame("") + encode_protobuf_frame(body);
  EXPECT_EQ(stream.substr(0, 3), frame_bytes({0x02, 'a', 'b'}));
  EXPECT_EQ(stream.substr(4, 2), frame_bytes({0xAC, 0x02})) << "300 as the shortest varint";
  for (const auto& chunks : testing::chunkings(stream)) {
    EXPECT_EQ(read_frames(chunks), (std::vector<std::string>{"ab", "", body}));
  }
}

TEST(ProtobufFrames, AFrameIsHandedOnOnceItsLastByteArrives) {
  FrameDecoder decoder(FrameDecoder::kQueryFrameMaximum);
  EXPECT_TRUE(decoder.feed(frame_bytes({0x05})).empty());
  EXPECT_TRUE(decoder.feed("abc").empty());
  EXPECT_EQ(decoder.feed("de"), std::vector<std::string>{"abcde"});
  EXPECT_NO_THROW(decoder.finish());
}

TEST(ProtobufFrames, RefusesMalformedPrefixes) {
  const std::string nine_ff(9, static_cast<char>(0xFF));
  struct Case {
    std::string stream;
    std::string read;
  };
  const Case cases[] = {
      {frame_bytes({0x00}), ""},
      {frame_bytes({0x80, 0x00}), "error: malformed protobuf frame length prefix"},
      {nine_ff + frame_bytes({0x01}), "error: protobuf frame length 18446744073709551615 exceeds maximum 16777216"},
      {nine_ff + frame_bytes({0x02}), "error: malformed protobuf frame length prefix"},
      {std::string(11, static_cast<char>(0x80)), "error: malformed protobuf frame length prefix"},
      {frame_bytes({0x80, 0x80, 0x80, 0x08}) + std::string(16777216, 'x'), std::string(16777216, 'x')},
      {frame_bytes({0x81, 0x80, 0x80, 0x08}), "error: protobuf frame length 16777217 exceeds maximum 16777216"},
      {frame_bytes({0x05, 'a', 'b'}), "error: truncated protobuf frame"},
      {frame_bytes({0x80}), "error: truncated protobuf frame"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_frames({c.stream}), std::vector<std::string>{c.read});
}

TEST(ProtobufFrames, AcceptsABodyOfExactlyTheMaximum) {
  const std::string body(1000, 'x');
  EXPECT_EQ(read_frames({encode_protobuf_frame(body)}, 1000), std::vector<std::string>{body});
  EXPECT_EQ(read_frames({encode_protobuf_frame(body)}, 999),
            std::vector<std::string>{"error: protobuf frame length 1000 exceeds maximum 999"});
}

TEST(ProtobufFrames, HandsOnNoBodyOfAChunkThatFails) {
  FrameDecoder decoder(FrameDecoder::kQueryFrameMaximum);
  EXPECT_THROW(decoder.feed(encode_protobuf_frame("ok") + frame_bytes({0x80, 0x00})), FrameCodecError);
}

// Python's protobuf runtime writes the same varint for each length.
TEST(ProtobufFrames, PrefixesMatchProtobufsOwnVarints) {
  const std::vector<std::uint64_t> lengths = {0, 1, 127, 128, 300, 16383, 16384, 2097151, 2097152, 16777216};
  std::string lines;
  for (const std::uint64_t length : lengths) lines += std::to_string(length) + "\n";
  const velk::testing::TempInputFile input(lines);
  const velk::testing::TempInputFile program(
      "import sys\n"
      "from google.protobuf.internal.encoder import _VarintBytes\n"
      "for line in open(sys.argv[1]): print(_VarintBytes(int(line)).hex())\n");
  const std::string oracle = velk::testing::command_output("python3 " + program.path() + " " + input.path());
  std::string ours;
  for (const std::uint64_t length : lengths) {
    const std::string frame = encode_protobuf_frame(std::string(length, 'x'));
    const std::string prefix = frame.substr(0, frame.size() - length);
    ours += text::to_hex_lower({reinterpret_cast<const std::uint8_t*>(prefix.data()), prefix.size()}) + "\n";
  }
  EXPECT_EQ(ours, oracle);
}

}  // namespace
}  // namespace velk::net
