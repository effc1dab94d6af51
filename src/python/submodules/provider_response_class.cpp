// The Python class `ProviderResponse` of velk.prompt: one provider-native
// response, its default provider, its JSON forms and its typed views.
#include <memory>
#include <string>
#include <utility>

#include "base/json/json_reader.hpp"
#include "drune/envelope/provider_response_text.hpp"
#include "python/records/record_into_python.hpp"
#include "python/submodules/dialect_view_hooks.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kProviderResponseDoc =
    "Provider-native response with typed per-provider views.\n"
    "\n"
    "The response sits behind a shared handle, so each typed view shares it without copying.";

constexpr std::string_view kProviderResponseViewErrors =
    "\n\n# Errors\nReturns `VELK_PROMPT_400_PROVIDER_MISMATCH` when the response is from another API.";

std::string provider_response_provider_text(const ProviderResponseObject& object) {
  return std::string(drune::provider_response_provider_name(*object.response).id());
}

std::string provider_response_repr(const ProviderResponseObject& object) {
  return "ProviderResponse(provider=\"" + provider_response_provider_text(object) + "\")";
}

// The fixed Chat Completions answer whose one choice is an assistant
// message carrying the text.
Ref provider_response_text(std::string text) {
  drune::OpenAiChatMessage message;
  message.role = "assistant";
  message.content = drune::OpenAiMessageContent(std::move(text));
  drune::OpenAiChatResponse chat;
  chat.id = "mock_response";
  chat.object = "chat.completion";
  chat.created = 0;
  chat.model = "mock-model";
  chat.choices.push_back(drune::OpenAiChatChoice{0, std::move(message), "stop", std::nullopt});
  chat.usage = drune::OpenAiUsage{};
  return provider_response_into_python(std::make_shared<const drune::ProviderResponse>(std::move(chat)));
}

Ref provider_response_model_dump(const ProviderResponseObject& object) {
  return record_into_python<drune::ProviderResponse, drune::ProviderResponseCodec>(*object.response);
}

std::string provider_response_model_dump_json(const ProviderResponseObject& object) {
  std::string text;
  drune::write_provider_response_text(*object.response, text);
  return text;
}

Ref provider_response_model_validate_json(std::string json_data) {
  return provider_response_into_python(
      std::make_shared<const drune::ProviderResponse>(drune::read_provider_response_text(json_data)));
}

// The typed view of one dialect, or the provider-mismatch error naming
// `expected`.
template <class Reply>
Ref provider_response_dialect_view(const ProviderResponseObject& object, std::string_view expected,
                                   Ref (*make)(SharedProviderResponse)) {
  if (!std::holds_alternative<Reply>(*object.response)) {
    throw wrong_provider_error(expected, drune::provider_response_provider_name(*object.response));
  }
  return make(object.response);
}

Ref provider_response_openai(const ProviderResponseObject& object) {
  return provider_response_dialect_view<drune::OpenAiChatResponse>(object, "openai", &openai_chat_response_view);
}

Ref provider_response_openai_responses(const ProviderResponseObject& object) {
  return provider_response_dialect_view<drune::OpenAiResponsesResponse>(object, "openai_responses",
                                                                        &openai_responses_response_view);
}

Ref provider_response_anthropic(const ProviderResponseObject& object) {
  return provider_response_dialect_view<drune::AnthropicMessagesResponse>(object, "anthropic",
                                                                          &anthropic_messages_response_view);
}

Ref provider_response_gemini(const ProviderResponseObject& object) {
  return provider_response_dialect_view<drune::GoogleGenerateContentResponse>(object, "gemini", &gemini_response_view);
}

}  // namespace

template <>
const ClassSpec& class_spec<ProviderResponseObject>() {
  static const ClassSpec spec =
      ClassBuilder<ProviderResponseObject>("ProviderResponse", "velk.prompt", std::string(kProviderResponseDoc))
          .not_subclassable()
          .static_method<"text(text) -> velk.prompt.ProviderResponse", &provider_response_text>(
              "Build a finished OpenAI Chat Completions response whose one choice is\n"
              "an assistant message carrying `text`.\n\n"
              "Return it from an `after_model_callback` to replace the model's answer;\n"
              "it is the same deterministic shape the `mock` provider returns.")
          .getter<&provider_response_provider_text>(
              "provider",
              "Return the response dialect's default provider, such as \"google\" for a "
              "Vertex body.\n`Prompt.provider` names the dispatch destination.")
          .method<"openai() -> velk.prompt.OpenAiChatResponse", &provider_response_openai>(
              std::string("Return the typed `OpenAI` Chat Completions view, sharing this response.") +
              std::string(kProviderResponseViewErrors))
          .method<"openai_responses() -> velk.prompt.OpenAiResponsesResponse", &provider_response_openai_responses>(
              std::string("Return the typed `OpenAI` Responses view, sharing this response.") +
              std::string(kProviderResponseViewErrors))
          .method<"anthropic() -> velk.prompt.AnthropicMessagesResponse", &provider_response_anthropic>(
              std::string("Return the typed Anthropic Messages view, sharing this response.") +
              std::string(kProviderResponseViewErrors))
          .method<"gemini() -> velk.prompt.GeminiResponse", &provider_response_gemini>(
              std::string("Return the typed Gemini `GenerateContent` view, sharing this response.") +
              std::string(kProviderResponseViewErrors))
          .method<"model_dump() -> JsonValue", &provider_response_model_dump>(
              "Return the native provider response as a Python dictionary.\n\n"
              "# Errors\nReturns a Velk error when serialization or Python conversion fails.")
          .method<"model_dump_json()", &provider_response_model_dump_json>(
              "Return the native provider response as a JSON string.\n\n"
              "# Errors\nReturns a Velk error when JSON serialization fails.")
          .static_method<"model_validate_json(json_data) -> velk.prompt.ProviderResponse",
                         &provider_response_model_validate_json>(
              "Read a provider response from JSON text, recognising its dialect by its members;\n"
              "text that no dialect reads is kept as a raw response.")
          .repr<&provider_response_repr>()
          .build();
  return spec;
}

Ref provider_response_into_python(SharedProviderResponse response) {
  return new_instance(ProviderResponseObject{std::move(response)});
}

}  // namespace velk::python
