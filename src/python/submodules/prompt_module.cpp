#include "python/binding/binding.hpp"
#include "python/errors/error_registration.hpp"
#include "python/submodules/anthropic_views.hpp"
#include "python/submodules/chat_message_views.hpp"
#include "python/submodules/chat_request_views.hpp"
#include "python/submodules/chat_response_views.hpp"
#include "python/submodules/generation_settings_classes.hpp"
#include "python/submodules/google_request_views.hpp"
#include "python/submodules/google_response_views.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "python/submodules/provider_objects.hpp"
#include "python/submodules/request_views.hpp"
#include "python/submodules/responses_views.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// The error classes, then the classes of velk.prompt in the module's order:
// the prompt classes and the settings classes, `ProviderResponse`, then the
// dialect views, each dialect's request view first: OpenAI Chat, Anthropic,
// Gemini and Vertex, OpenAI Responses.
void register_prompt_module(PyObject* module) {
  register_error_classes(module);
  add_class<PromptObject>(module);
  add_class<ProviderRequestObject>(module);
  add_class<MediaRefObject>(module);
  add_class<ResponseFormatObject>(module);
  add_generation_settings_classes(module);
  add_class<ProviderResponseObject>(module);
  add_class<ChatRequestView>(module);
  add_chat_settings_classes(module);
  add_chat_tool_classes(module);
  add_chat_message_classes(module);
  add_chat_response_classes(module);
  add_class<AnthropicRequestView>(module);
  add_class<AnthropicSettingsView>(module);
  add_anthropic_classes(module);
  add_class<GeminiRequestView>(module);
  add_google_request_classes(module);
  add_google_response_classes(module);
  add_class<ResponsesRequestView>(module);
  add_class<ResponsesSettingsView>(module);
  add_responses_classes(module);
}

}  // namespace velk::python
