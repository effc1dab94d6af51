#pragma once

// The element and response views that the request views and the typed
// response views hand out. Their classes (messages, tools, tool choices,
// content turns, configurations, and the four response views) are defined
// with the dialect view classes; this header is where the two meet. Each
// hook makes a new view object holding the shared handle it is given (and
// the position of the element where it has one).

#include <cstddef>
#include <limits>

#include "drune/openai/responses_items.hpp"
#include "python/binding/ref.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {

// The position of a `GoogleContent` that shows the request's
// system_instruction rather than a turn of its contents.
inline constexpr std::size_t kGoogleSystemInstruction = std::numeric_limits<std::size_t>::max();

// OpenAI Chat Completions request.
Ref openai_chat_message_view(SharedProviderRequest request, std::size_t position);  // OpenAiChatMessage
Ref openai_tool_view(SharedProviderRequest request, std::size_t position);          // OpenAiTool
Ref openai_chat_tool_choice_view(SharedProviderRequest request);                    // OpenAiChatToolChoice
Ref openai_response_format_view(SharedProviderRequest request);                     // OpenAiResponseFormat
Ref openai_stream_options_view(SharedProviderRequest request);                      // OpenAiStreamOptions
Ref openai_chat_settings_view(SharedProviderRequest request);                       // OpenAiChatSettings

// OpenAI Responses request. An input item view owns its copy of the item.
Ref openai_response_item_view(drune::OpenAiResponseItem item);                        // OpenAiResponseItem
Ref openai_responses_text_view(SharedProviderRequest request);                        // OpenAiResponsesText
Ref openai_responses_tool_view(SharedProviderRequest request, std::size_t position);  // OpenAiResponsesTool
Ref openai_responses_tool_choice_view(SharedProviderRequest request);                 // OpenAiResponsesToolChoice

// Anthropic Messages request.
Ref anthropic_message_view(SharedProviderRequest request, std::size_t position);  // AnthropicMessage
Ref anthropic_system_view(SharedProviderRequest request);                         // AnthropicSystem
Ref anthropic_tool_view(SharedProviderRequest request, std::size_t position);     // AnthropicTool
Ref anthropic_output_config_view(SharedProviderRequest request);                  // AnthropicOutputConfig
Ref anthropic_thinking_config_view(SharedProviderRequest request);                // AnthropicThinkingConfig

// Gemini request: a turn of contents, or kGoogleSystemInstruction.
Ref google_content_view(SharedProviderRequest request, std::size_t position);  // GoogleContent
Ref google_generation_config_view(SharedProviderRequest request);              // GoogleGenerationConfig

// The typed views of a response, each over the whole response.
Ref openai_chat_response_view(SharedProviderResponse response);         // OpenAiChatResponse
Ref openai_responses_response_view(SharedProviderResponse response);    // OpenAiResponsesResponse
Ref anthropic_messages_response_view(SharedProviderResponse response);  // AnthropicMessagesResponse
Ref gemini_response_view(SharedProviderResponse response);              // GeminiResponse

}  // namespace velk::python
