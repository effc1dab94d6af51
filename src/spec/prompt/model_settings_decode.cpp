#include "spec/prompt/model_settings_decode.hpp"

#include <algorithm>
#include <string>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "drune/anthropic/messages_request.hpp"
#include "drune/google/generate_content_request.hpp"
#include "drune/openai/chat_request.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {
namespace {

// A settings record's unclaimed keys are written at the top level of the
// request body, so a key the body itself declares (`model`, `messages`,
// `contents`, ...) would replace the prompt's own member. Such a key is
// refused, naming the first one met.
template <class Request>
void refuse_request_members(const Json& extra, const drune::ProviderName& provider) {
  const auto& body_names = describe(record::Tag<Request>{}).own_names;
  for (const auto& [key, value] : extra.items()) {
    if (std::find(body_names.begin(), body_names.end(), key) != body_names.end()) {
      throw PromptSpecError::settings_decode(
          provider, "`" + key + "` is a member of the request body and cannot be set in model_settings");
    }
  }
}

template <class Settings, class Request>
Settings decode_model_settings(const Json& value, const drune::ProviderName& provider) {
  Settings settings;
  try {
    settings = record::read_from_value<Settings>(value);
  } catch (const ReadError& failure) {
    throw PromptSpecError::settings_decode(provider, failure.message());
  }
  refuse_request_members<Request>(settings.extra, provider);
  return settings;
}

}  // namespace

drune::OpenAiChatSettings decode_openai_chat_settings(const Json& value, const drune::ProviderName& provider) {
  return decode_model_settings<drune::OpenAiChatSettings, drune::OpenAiChatRequest>(value, provider);
}

drune::OpenAiResponsesSettings decode_openai_responses_settings(const Json& value,
                                                                const drune::ProviderName& provider) {
  return decode_model_settings<drune::OpenAiResponsesSettings, drune::OpenAiResponsesRequest>(value, provider);
}

drune::AnthropicMessagesSettings decode_anthropic_messages_settings(const Json& value,
                                                                    const drune::ProviderName& provider) {
  return decode_model_settings<drune::AnthropicMessagesSettings, drune::AnthropicMessagesRequest>(value, provider);
}

drune::GoogleGenerateSettings decode_google_generate_settings(const Json& value, const drune::ProviderName& provider) {
  return decode_model_settings<drune::GoogleGenerateSettings, drune::GoogleGenerateContentRequest>(value, provider);
}

}  // namespace velk::spec
