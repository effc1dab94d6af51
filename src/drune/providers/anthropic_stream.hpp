#pragma once

// The events of a streamed Anthropic Messages reply, read once the whole
// reply has arrived.

#include <string_view>
#include <vector>

#include "drune/anthropic/stream_events.hpp"

namespace velk::drune {

// Reads every "data:" line of the reply as one event, in line order ("ping"
// and "error" events included); "event:", "id:", "retry:" and comment lines
// are passed over, so an event's kind comes from its own "type" alone, and
// "[DONE]" is skipped without ending the list (net::SseDataLineReader). A
// reply without data lines gives no event. The first line that is not one
// event fails the whole reply with Decode "anthropic" (the reader's text,
// with its place in the line where the text itself was at fault); nothing
// partial is returned.
std::vector<AnthropicStreamEvent> anthropic_stream_events(std::string_view reply);

}  // namespace velk::drune
