#pragma once

// The generation settings a caller hands in as a JSON value (the keyword
// arguments or the mapping of a settings class, a prompt's `model_settings`),
// read into the native settings record of one dialect. A value that does not
// read fails with PromptSpecError::settings_decode naming `provider` and the
// reader's message; `provider` only names the dialect in that message. A key
// that the dialect's request body declares itself (`model`, `messages`,
// `contents`, `tools`, ...) fails the same way, naming the key.

#include "base/value/json.hpp"
#include "drune/anthropic/messages_request.hpp"
#include "drune/google/generation_config.hpp"
#include "drune/openai/chat_settings.hpp"
#include "drune/openai/responses_request.hpp"
#include "drune/provider_name.hpp"

namespace velk::spec {

drune::OpenAiChatSettings decode_openai_chat_settings(const Json& value, const drune::ProviderName& provider);
drune::OpenAiResponsesSettings decode_openai_responses_settings(const Json& value, const drune::ProviderName& provider);
drune::AnthropicMessagesSettings decode_anthropic_messages_settings(const Json& value,
                                                                    const drune::ProviderName& provider);
drune::GoogleGenerateSettings decode_google_generate_settings(const Json& value, const drune::ProviderName& provider);

}  // namespace velk::spec
