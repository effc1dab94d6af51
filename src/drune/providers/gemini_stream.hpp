#pragma once

// The chunks of a streamed Gemini or Vertex AI reply: one JSON record per
// line, without event-stream framing.

#include <string_view>
#include <vector>

#include "drune/google/generate_content_response.hpp"

namespace velk::drune {

// Reads the whole reply: each line (cut at a line feed, trimmed of Unicode
// white space, blank ones skipped, the last one also without a line feed)
// is one Gemini reply record. Bytes that are not UTF-8, and the first line
// that is not exactly one record, fail the whole reply with Decode naming
// `provider`; nothing partial is returned.
std::vector<GoogleGenerateContentResponse> gemini_stream_events(std::string_view provider, std::string_view reply);

}  // namespace velk::drune
