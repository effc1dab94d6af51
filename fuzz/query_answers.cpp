// The body of a gandrel query answer read as the query stream reads it:
// frames decoded and checked one by one (Arrow content, order, terminal),
// and every record batch written as JSON lines. Read whole and in chunks,
// the two readings must agree on what both handed on before their ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chunked_input.hpp"
#include "gandrel/query/json_lines_encoder.hpp"
#include "gandrel/query/query_frame_validator.hpp"
#include "gandrel/query/query_stream_failure.hpp"
#include "ingest/variant/query_json_columns.hpp"
#include "ingest/wire/protobuf_wire.hpp"
#include "net/stream/protobuf_frames.hpp"

namespace {

// What each frame gave (its rows' JSON lines as they were written, "schema",
// the terminal's line), then how the reading ended.
std::vector<std::string> read_answer(const velk::fuzz::ChunkedInput& input, bool in_chunks) {
  std::vector<std::string> read;
  velk::net::FrameDecoder decoder(velk::net::FrameDecoder::kQueryFrameMaximum);
  velk::gandrel::QueryFrameValidator validator;
  const auto take = [&](std::string_view chunk) {
    std::vector<velk::ingest::QueryStreamFrame> frames;
    for (const std::string& body : decoder.feed(chunk)) frames.push_back(velk::ingest::decode_query_stream_frame(body));
    for (velk::ingest::QueryStreamFrame& frame : frames) {
      const velk::gandrel::ValidatedFrame validated = validator.validate(std::move(frame));
      if (const auto* batch = std::get_if<velk::ingest::RecordBatch>(&validated)) {
        std::string lines;
        // A few bytes of a batch may announce any number of rows: each
        // written piece is kept as its size and hash.
        velk::gandrel::write_json_lines(*batch, lines, 8192, [&](std::string& pending) {
          read.push_back(std::to_string(pending.size()) + ":" + std::to_string(std::hash<std::string>{}(pending)));
          pending.clear();
        });
      } else if (const auto* terminal = std::get_if<velk::gandrel::ValidatedQueryTerminal>(&validated)) {
        read.push_back(velk::gandrel::query_terminal_json(*terminal));
      } else {
        read.emplace_back("schema");
      }
    }
  };
  try {
    if (in_chunks) {
      velk::fuzz::feed_in_chunks(input, take);
    } else {
      take(input.stream);
    }
    decoder.finish();
    read.emplace_back("complete");
  } catch (const velk::net::FrameCodecError& error) {
    read.emplace_back(error.what());
  } catch (const velk::ingest::ProtoDecodeError& error) {
    read.emplace_back(error.what());
  } catch (const velk::gandrel::QueryStreamFailure& error) {
    read.emplace_back(error.what());
  } catch (const velk::ingest::QueryJsonColumnError& error) {
    read.emplace_back(error.what());
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const velk::fuzz::ChunkedInput input = velk::fuzz::chunked_input(data, size);
  const std::vector<std::string> whole = read_answer(input, false);
  const std::vector<std::string> chunked = read_answer(input, true);
  // A chunk's frames are checked only once the whole chunk has decoded, so
  // where the readings end (and which failure ends them) depends on the
  // chunks; what both handed on before must agree.
  const std::size_t common = std::min(whole.size(), chunked.size()) - 1;
  for (std::size_t i = 0; i < common; ++i) {
    if (whole[i] != chunked[i]) std::abort();
  }
  if (whole.back() == "complete" && chunked.back() == "complete" && whole != chunked) std::abort();
  return 0;
}
