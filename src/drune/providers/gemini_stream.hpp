#pragma once

// The chunks of a streamed Gemini or Vertex AI reply, asked for as an event
// stream.

#include <string_view>
#include <vector>

#include "drune/google/generate_content_response.hpp"

namespace velk::drune {

// The method of a streamed generate-content call with its query: without
// "alt=sse" the services answer one JSON array, which arrives whole.
inline constexpr std::string_view kStreamGenerateContentMethod = "streamGenerateContent?alt=sse";

// Reads the whole reply: every "data:" line is one Gemini reply record, in
// line order; other lines carry nothing (net::SseDataLineReader: bytes that
// are not UTF-8 become U+FFFD, a last line needs no line end). The first
// data line that is not exactly one record fails the whole reply with
// Decode naming `provider` (the reader's text, with its place in the line
// where the text itself was at fault); nothing partial is returned.
std::vector<GoogleGenerateContentResponse> gemini_stream_events(std::string_view provider, std::string_view reply);

}  // namespace velk::drune
