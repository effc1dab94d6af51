#pragma once

// What a streamed provider call gives: the complete, ordered list of the
// events of one reply, handed over at once after the reply has ended.

#include <type_traits>
#include <variant>
#include <vector>

#include "drune/anthropic/stream_events.hpp"
#include "drune/google/generate_content_response.hpp"
#include "drune/openai/chat_stream.hpp"
#include "drune/openai/responses_stream.hpp"

namespace velk::drune {

// One form per streaming dialect: OpenAI chat chunks, OpenAI Responses
// events, Anthropic events, and Gemini reply chunks (Gemini and Vertex AI).
struct ProviderStream : std::variant<std::vector<OpenAiChatStreamChunk>, std::vector<OpenAiResponsesStreamEvent>,
                                     std::vector<AnthropicStreamEvent>, std::vector<GoogleGenerateContentResponse>> {
  using variant::variant;
  // Compiled once, in provider_stream.cpp, not in every user.
  ProviderStream() noexcept(std::is_nothrow_default_constructible_v<variant>);
  ProviderStream(const ProviderStream& other);
  ProviderStream(ProviderStream&& other) noexcept(std::is_nothrow_move_constructible_v<variant>);
  ProviderStream& operator=(const ProviderStream& other);
  ProviderStream& operator=(ProviderStream&& other) noexcept(std::is_nothrow_move_assignable_v<variant>);
  ~ProviderStream();
};

}  // namespace velk::drune
