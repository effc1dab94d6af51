// The "data:" lines of a provider's event-stream reply, one JSON payload a
// line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "chunked_input.hpp"
#include "net/stream/sse_data_lines.hpp"

namespace {

std::vector<std::string> read_payloads(const velk::fuzz::ChunkedInput& input, bool in_chunks) {
  std::vector<std::string> payloads;
  velk::net::SseDataLineReader reader([&](std::string_view payload) { payloads.emplace_back(payload); });
  if (in_chunks) {
    velk::fuzz::feed_in_chunks(input, [&](std::string_view chunk) { reader.feed(chunk); });
  } else {
    reader.feed(input.stream);
  }
  reader.finish();
  return payloads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const velk::fuzz::ChunkedInput input = velk::fuzz::chunked_input(data, size);
  if (read_payloads(input, false) != read_payloads(input, true)) std::abort();
  return 0;
}
