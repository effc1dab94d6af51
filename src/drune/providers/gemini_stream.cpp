#include "drune/providers/gemini_stream.hpp"

#include "base/failure/read_error.hpp"
#include "drune/providers/provider_error.hpp"
#include "net/stream/sse_data_lines.hpp"

namespace velk::drune {

std::vector<GoogleGenerateContentResponse> gemini_stream_events(std::string_view provider, std::string_view reply) {
  std::vector<GoogleGenerateContentResponse> chunks;
  net::SseDataLineReader lines([&](std::string_view payload) {
    try {
      chunks.push_back(read_gemini_response(payload));
    } catch (const ReadError& error) {
      throw decode_error_from_json(provider, error);
    }
  });
  lines.feed(reply);
  lines.finish();
  return chunks;
}

}  // namespace velk::drune
