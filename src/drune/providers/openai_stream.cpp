#include "drune/providers/openai_stream.hpp"

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "drune/providers/provider_error.hpp"
#include "net/stream/sse_data_lines.hpp"

namespace velk::drune {
namespace {

// Hands each payload of the reply to `read`; a reading failure becomes the
// Decode failure of the whole reply.
template <typename Read>
void for_each_openai_payload(std::string_view reply, Read read) {
  net::SseDataLineReader lines([&](std::string_view payload) {
    try {
      read(payload);
    } catch (const ReadError& error) {
      throw decode_error_from_json("openai", error);
    }
  });
  lines.feed(reply);
  lines.finish();
}

}  // namespace

std::vector<OpenAiChatStreamChunk> openai_chat_stream_chunks(std::string_view reply) {
  std::vector<OpenAiChatStreamChunk> chunks;
  for_each_openai_payload(reply, [&](std::string_view payload) {
    chunks.push_back(record::read_from_text<OpenAiChatStreamChunk>(payload));
  });
  return chunks;
}

std::vector<OpenAiResponsesStreamEvent> openai_responses_stream_events(std::string_view reply) {
  std::vector<OpenAiResponsesStreamEvent> events;
  for_each_openai_payload(reply, [&](std::string_view payload) {
    if (auto event = read_openai_responses_stream_event(payload)) events.push_back(std::move(*event));
  });
  return events;
}

}  // namespace velk::drune
