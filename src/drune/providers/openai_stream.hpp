#pragma once

// The events of a streamed OpenAI reply: event-stream text whose "data:"
// lines each carry one JSON payload.

#include <string_view>
#include <vector>

#include "drune/openai/chat_stream.hpp"
#include "drune/openai/responses_stream.hpp"

namespace velk::drune {

// Reads the whole reply, in order: every "data:" line (trimmed, "[DONE]" and
// empty ones skipped, reading going on after "[DONE]", lines never joined;
// every other line skipped) is one chunk, or one Responses event. A
// Responses event of a kind the reader does not name is passed over. The
// first payload that is not exactly one chunk or event fails the whole
// reply with Decode "openai" (the reader's message, " at line 1 column " and
// the column in the payload); nothing partial is returned.
std::vector<OpenAiChatStreamChunk> openai_chat_stream_chunks(std::string_view reply);
std::vector<OpenAiResponsesStreamEvent> openai_responses_stream_events(std::string_view reply);

}  // namespace velk::drune
