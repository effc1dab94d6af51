#pragma once

// Building and rebuilding the native request of a prompt, per dialect. No
// Python here: the arguments arrive converted.

#include <optional>
#include <string>
#include <vector>

#include "drune/anthropic/messages_request.hpp"
#include "drune/envelope/provider_request.hpp"
#include "drune/google/generation_config.hpp"
#include "drune/openai/chat_settings.hpp"
#include "drune/openai/responses_request.hpp"
#include "python/submodules/prompt/response_format_value.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::python {

// The arguments of a dialect builder. `system` is the system text; for
// OpenAI Responses, the instructions.
template <class Settings>
struct PromptArgs {
  Settings settings;
  std::vector<std::string> user_texts;
  std::optional<std::string> system;
  std::optional<ResponseFormatValue> response_format;
  std::optional<ResponseFormatValue> output_format;
};

struct OpenAiChatPromptArgs : PromptArgs<drune::OpenAiChatSettings> {
  std::optional<std::string> prompt_cache_key;
};
using OpenAiResponsesPromptArgs = PromptArgs<drune::OpenAiResponsesSettings>;
using AnthropicPromptArgs = PromptArgs<drune::AnthropicMessagesSettings>;
using GooglePromptArgs = PromptArgs<drune::GoogleGenerateSettings>;

// Each checks the model (blank: ModelEmpty; then the model-id rules), builds
// the request and finishes it. `explicit_provider` is the custom provider of
// an OpenAI Chat prompt built for one.
spec::PromptSpec build_openai_chat_prompt(const std::string& model, OpenAiChatPromptArgs args,
                                          std::optional<drune::ProviderName> explicit_provider = std::nullopt);
spec::PromptSpec build_openai_responses_prompt(const std::string& model, OpenAiResponsesPromptArgs args);
spec::PromptSpec build_anthropic_prompt(const std::string& model, AnthropicPromptArgs args);
spec::PromptSpec build_gemini_prompt(const std::string& model, GooglePromptArgs args);
spec::PromptSpec build_vertex_prompt(const std::string& model, GooglePromptArgs args);

// The step every built or edited request ends in: the model-id rules, the
// body model equal to the literal model (Chat, Responses, Anthropic, kuv),
// the output schema at its place, media placeholders and the variable scan.
// Throws PromptSpecError.
spec::PromptSpec finish_native_prompt(drune::ProviderRequest request, const std::string& model,
                                      std::optional<drune::ProviderName> explicit_provider);

// Reruns the finishing step on an edited prompt: everything is recomputed
// from its request, the media slots and authored form are dropped, the
// explicit provider stays.
void refresh_prompt(spec::PromptSpec& prompt);

// A chat message with only its role and content.
drune::OpenAiChatMessage openai_chat_message(std::string role, drune::OpenAiMessageContent content);

// The Gemini generation config with the structured output written into it.
void apply_google_output(drune::GoogleGenerationConfig& config, const std::optional<ResponseFormatValue>& choice);

}  // namespace velk::python
