// An event stream (text/event-stream) read as browsers read it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "chunked_input.hpp"
#include "net/stream/sse_event_parser.hpp"

namespace {

// Each event's type, data and id, and last the reconnection time.
std::vector<std::string> read_events(const velk::fuzz::ChunkedInput& input, bool in_chunks) {
  std::vector<std::string> read;
  velk::net::SseEventParser parser([&](const velk::net::SseEvent& event) {
    read.push_back(std::string(event.type) + '\0' + std::string(event.data) + '\0' + std::string(event.id));
  });
  if (in_chunks) {
    velk::fuzz::feed_in_chunks(input, [&](std::string_view chunk) { parser.feed(chunk); });
  } else {
    parser.feed(input.stream);
  }
  read.push_back(parser.retry_ms() ? std::to_string(*parser.retry_ms()) : "no retry");
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const velk::fuzz::ChunkedInput input = velk::fuzz::chunked_input(data, size);
  if (read_events(input, false) != read_events(input, true)) std::abort();
  return 0;
}
