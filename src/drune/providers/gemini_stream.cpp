#include "drune/providers/gemini_stream.hpp"

#include "base/error/read_error.hpp"
#include "base/text/utf8_check.hpp"
#include "drune/providers/provider_error.hpp"
#include "net/stream/json_lines.hpp"

namespace velk::drune {

std::vector<GoogleGenerateContentResponse> gemini_stream_events(std::string_view provider, std::string_view reply) {
  if (const auto failure = text::find_utf8_error(reply)) throw utf8_error_to_decode(provider, *failure);
  std::vector<GoogleGenerateContentResponse> chunks;
  net::JsonLinesReader lines([&](std::string_view line) {
    try {
      chunks.push_back(read_gemini_response(line));
    } catch (const ReadError& error) {
      throw decode_error_from_json(provider, error);
    }
  });
  lines.feed(reply);
  lines.finish();
  return chunks;
}

}  // namespace velk::drune
