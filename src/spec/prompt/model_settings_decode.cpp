#include "spec/prompt/model_settings_decode.hpp"

#include "base/error/read_error.hpp"
#include "base/record/record.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {
namespace {

template <class Settings>
Settings decode_model_settings(const Json& value, const drune::ProviderName& provider) {
  try {
    return record::read_from_value<Settings>(value);
  } catch (const ReadError& failure) {
    throw PromptSpecError::settings_decode(provider, failure.message());
  }
}

}  // namespace

drune::OpenAiChatSettings decode_openai_chat_settings(const Json& value, const drune::ProviderName& provider) {
  return decode_model_settings<drune::OpenAiChatSettings>(value, provider);
}

drune::OpenAiResponsesSettings decode_openai_responses_settings(const Json& value,
                                                                const drune::ProviderName& provider) {
  return decode_model_settings<drune::OpenAiResponsesSettings>(value, provider);
}

drune::AnthropicMessagesSettings decode_anthropic_messages_settings(const Json& value,
                                                                    const drune::ProviderName& provider) {
  return decode_model_settings<drune::AnthropicMessagesSettings>(value, provider);
}

drune::GoogleGenerateSettings decode_google_generate_settings(const Json& value, const drune::ProviderName& provider) {
  return decode_model_settings<drune::GoogleGenerateSettings>(value, provider);
}

}  // namespace velk::spec
