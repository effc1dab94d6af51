#include "drune/providers/anthropic_stream.hpp"

#include "base/failure/read_error.hpp"
#include "drune/providers/provider_error.hpp"
#include "net/stream/sse_data_lines.hpp"

namespace velk::drune {

std::vector<AnthropicStreamEvent> anthropic_stream_events(std::string_view reply) {
  std::vector<AnthropicStreamEvent> events;
  net::SseDataLineReader lines([&events](std::string_view payload) {
    try {
      events.push_back(record::read_from_text<AnthropicStreamEvent>(payload));
    } catch (const ReadError& error) {
      throw decode_error_from_json("anthropic", error);
    }
  });
  lines.feed(reply);
  lines.finish();
  return events;
}

}  // namespace velk::drune
