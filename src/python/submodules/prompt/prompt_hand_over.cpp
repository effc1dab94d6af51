#include "python/submodules/prompt/prompt_hand_over.hpp"

#include "python/submodules/prompt/prompt_arguments.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "spec/prompt/provider_dispatch.hpp"
#include "spec/prompt/render_prompt.hpp"

namespace velk::python {

spec::PromptSpec apply_model_settings(const spec::PromptSpec& prompt, PyObject* settings) {
  spec::PromptSpec copy = prompt;
  if (settings == nullptr || settings == Py_None) return copy;
  drune::ProviderRequest& request = copy.request;
  switch (request.kind()) {
    case drune::ProviderRequestKind::OpenAiChatCompletion:
      std::get<drune::OpenAiChatRequest>(request).settings = openai_chat_settings_from_python(settings);
      break;
    case drune::ProviderRequestKind::OpenAiResponses:
      std::get<drune::OpenAiResponsesRequest>(request).settings = openai_responses_settings_from_python(settings);
      break;
    case drune::ProviderRequestKind::AnthropicMessage:
      std::get<drune::AnthropicMessagesRequest>(request).settings = anthropic_settings_from_python(settings);
      break;
    case drune::ProviderRequestKind::GeminiGenerateContent:
      std::get<drune::GoogleGenerateContentRequest>(request).settings = google_settings_from_python(settings);
      break;
    default:
      throw spec::PromptSpecError::settings_decode(spec::request_provider_name(request),
                                                   "this prompt request does not support model_settings");
  }
  return copy;
}

Ref prompt_into_python(const spec::PromptSpec& prompt) { return wrap_prompt_object(PromptObject{prompt, {}}); }

drune::ProviderRequest render_without_values(const spec::PromptSpec& prompt) { return spec::render_prompt(prompt, {}); }

}  // namespace velk::python
