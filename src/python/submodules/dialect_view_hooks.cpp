// The element and response views the request views and the typed response
// views hand out: each hook wraps the shared handle (and the element's
// position) in a new view of its class.
#include "python/submodules/dialect_view_hooks.hpp"

#include <utility>

#include "python/submodules/anthropic_views.hpp"
#include "python/submodules/chat_message_views.hpp"
#include "python/submodules/chat_request_views.hpp"
#include "python/submodules/chat_response_views.hpp"
#include "python/submodules/google_request_views.hpp"
#include "python/submodules/google_response_views.hpp"
#include "python/submodules/responses_views.hpp"

namespace velk::python {
Ref openai_chat_message_view(SharedProviderRequest request, std::size_t position) {
  return new_instance(ChatMessageObject{{std::move(request), position}, 0});
}
Ref openai_tool_view(SharedProviderRequest request, std::size_t position) {
  return new_instance(ChatPartView<ChatPartKind::Tool>{std::move(request), position});
}
Ref openai_chat_tool_choice_view(SharedProviderRequest request) {
  return new_instance(ChatPartView<ChatPartKind::ToolChoice>{std::move(request)});
}
Ref openai_response_format_view(SharedProviderRequest request) {
  return new_instance(ChatPartView<ChatPartKind::ResponseFormat>{std::move(request)});
}
Ref openai_stream_options_view(SharedProviderRequest request) {
  return new_instance(ChatPartView<ChatPartKind::StreamOptions>{std::move(request)});
}
Ref openai_chat_settings_view(SharedProviderRequest request) {
  return new_instance(ChatPartView<ChatPartKind::Settings>{std::move(request)});
}
Ref openai_response_item_view(drune::OpenAiResponseItem item) {
  return new_instance(ResponsesItemView{std::move(item)});
}
Ref openai_responses_text_view(SharedProviderRequest request) {
  return new_instance(ResponsesRequestPart<ResponsesRequestPartKind::Text>{std::move(request)});
}
Ref openai_responses_tool_view(SharedProviderRequest request, std::size_t position) {
  return new_instance(ResponsesRequestPart<ResponsesRequestPartKind::Tool>{std::move(request), position});
}
Ref openai_responses_tool_choice_view(SharedProviderRequest request) {
  return new_instance(ResponsesRequestPart<ResponsesRequestPartKind::ToolChoice>{std::move(request)});
}
Ref anthropic_message_view(SharedProviderRequest request, std::size_t position) {
  return new_instance(AnthropicRequestPart<AnthropicPartKind::Message>{std::move(request), position});
}
Ref anthropic_system_view(SharedProviderRequest request) {
  return new_instance(AnthropicRequestPart<AnthropicPartKind::System>{std::move(request)});
}
Ref anthropic_tool_view(SharedProviderRequest request, std::size_t position) {
  return new_instance(AnthropicRequestPart<AnthropicPartKind::Tool>{std::move(request), position});
}
Ref anthropic_output_config_view(SharedProviderRequest request) {
  return new_instance(AnthropicRequestPart<AnthropicPartKind::OutputConfig>{std::move(request)});
}
Ref anthropic_thinking_config_view(SharedProviderRequest request) {
  return new_instance(AnthropicRequestPart<AnthropicPartKind::ThinkingConfig>{std::move(request)});
}
Ref google_content_view(SharedProviderRequest request, std::size_t position) {
  return new_instance(GoogleRequestPart<GooglePartKind::Content>{std::move(request), position});
}
Ref google_generation_config_view(SharedProviderRequest request) {
  return new_instance(GoogleRequestPart<GooglePartKind::GenerationConfig>{std::move(request)});
}
Ref openai_chat_response_view(SharedProviderResponse response) {
  return new_instance(ChatReplyPart<ChatReplyKind::Response>{std::move(response)});
}
Ref openai_responses_response_view(SharedProviderResponse response) {
  return new_instance(ResponsesResponsePart<ResponsesResponsePartKind::Response>{std::move(response)});
}
Ref anthropic_messages_response_view(SharedProviderResponse response) {
  return new_instance(AnthropicResponsePart<AnthropicResultKind::Response>{std::move(response)});
}
Ref gemini_response_view(SharedProviderResponse response) {
  return new_instance(GoogleReplyPart<GoogleReplyKind::Response>{std::move(response)});
}

}  // namespace velk::python
