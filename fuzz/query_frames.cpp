// The body of a gandrel query answer: length-prefixed frames, each decoded
// as a QueryStreamFrame. Read whole and in chunks, the frames must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "chunked_input.hpp"
#include "ingest/query/query_frames.hpp"
#include "ingest/wire/protobuf_wire.hpp"
#include "net/stream/protobuf_frames.hpp"

namespace {

// Each frame's body, then how the stream ended.
std::vector<std::string> read_frames(const velk::fuzz::ChunkedInput& input, bool in_chunks) {
  std::vector<std::string> read;
  velk::net::FrameDecoder decoder(velk::net::FrameDecoder::kQueryFrameMaximum);
  const auto feed = [&](std::string_view chunk) {
    for (std::string& body : decoder.feed(chunk)) {
      try {
        velk::ingest::decode_query_stream_frame(body);
      } catch (const velk::ingest::ProtoDecodeError& error) {
        body += error.what();
      }
      read.push_back(std::move(body));
    }
  };
  try {
    if (in_chunks) {
      velk::fuzz::feed_in_chunks(input, feed);
    } else {
      feed(input.stream);
    }
    decoder.finish();
    read.emplace_back("complete");
  } catch (const velk::net::FrameCodecError& error) {
    read.emplace_back(error.what());
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const velk::fuzz::ChunkedInput input = velk::fuzz::chunked_input(data, size);
  const std::vector<std::string> whole = read_frames(input, false);
  const std::vector<std::string> chunked = read_frames(input, true);
  // A failing chunk hands on none of its frames, so only the end may differ
  // in how many frames came before it; the frames both saw must agree.
  for (std::size_t i = 0; i + 1 < whole.size() && i + 1 < chunked.size(); ++i) {
    if (whole[i] != chunked[i]) std::abort();
  }
  if (whole.back() != chunked.back()) std::abort();
  return 0;
}
