#include "base/record/record.hpp"
#include "base/text/debug.hpp"
#include "base/text/unicode_space.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/records/record_into_python.hpp"
#include "python/submodules/generation_settings_classes.hpp"
#include "python/submodules/prompt/prompt_arguments.hpp"
#include "python/submodules/prompt/prompt_builder_error.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "python/submodules/prompt/prompt_requests.hpp"
#include "python/submodules/provider_objects.hpp"
#include "spec/prompt/provider_dispatch.hpp"
#include "spec/prompt/responses_input_items.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::python {
namespace {

using drune::ProviderRequestKind;

template <class Item>
Ref prompt_records_to_py_list(const auto& items) {
  Ref list = Ref::checked(PyList_New(0));
  for (const Item& item : items) {
    if (PyList_Append(list.get(), record_into_python(item).get()) != 0) PythonError::throw_pending();
  }
  return list;
}

// The model a new request brings: its own for the kinds that carry one in
// their body, the first embedding request's for a batch, else none.
std::optional<std::string> prompt_new_request_model(const drune::ProviderRequest& request) {
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion: return std::get<drune::OpenAiChatRequest>(request).model;
    case ProviderRequestKind::OpenAiResponses: return std::get<drune::OpenAiResponsesRequest>(request).model;
    case ProviderRequestKind::OpenAiEmbeddings: return std::get<drune::OpenAiEmbeddingsRequest>(request).model;
    case ProviderRequestKind::AnthropicMessage: return std::get<drune::AnthropicMessagesRequest>(request).model;
    case ProviderRequestKind::GoogleBatchEmbed: {
      const auto& requests = std::get<drune::GoogleBatchEmbedRequest>(request).requests;
      if (requests.empty()) return std::nullopt;
      return requests.front().model;
    }
    default: return std::nullopt;
  }
}

}  // namespace

std::string prompt_provider(const PromptObject& prompt) {
  return std::string(spec::prompt_provider_name(prompt.spec).id());
}

Ref prompt_model_settings(const PromptObject& prompt) {
  const drune::ProviderRequest& request = prompt.spec.request;
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion:
      return to_python(OpenAISettingsObject{std::get<drune::OpenAiChatRequest>(request).settings});
    case ProviderRequestKind::OpenAiResponses:
      return to_python(OpenAIResponsesSettingsObject{std::get<drune::OpenAiResponsesRequest>(request).settings});
    case ProviderRequestKind::AnthropicMessage:
      return to_python(AnthropicSettingsObject{std::get<drune::AnthropicMessagesRequest>(request).settings});
    case ProviderRequestKind::GeminiGenerateContent:
      return to_python(GeminiSettingsObject{std::get<drune::GoogleGenerateContentRequest>(request).settings});
    default: return Ref::borrow(Py_None);
  }
}

Ref prompt_messages(const PromptObject& prompt) {
  const drune::ProviderRequest& request = prompt.spec.request;
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion:
      return prompt_records_to_py_list<drune::OpenAiChatMessage>(std::get<drune::OpenAiChatRequest>(request).messages);
    case ProviderRequestKind::OpenAiResponses: {
      const spec::InputItems items =
          spec::user_messages_from_input(std::get<drune::OpenAiResponsesRequest>(request).input);
      return prompt_records_to_py_list<drune::OpenAiResponseItem>(items.items());
    }
    case ProviderRequestKind::AnthropicMessage:
      return prompt_records_to_py_list<drune::AnthropicMessage>(
          std::get<drune::AnthropicMessagesRequest>(request).messages);
    case ProviderRequestKind::GeminiGenerateContent:
      return prompt_records_to_py_list<drune::GoogleContent>(
          std::get<drune::GoogleGenerateContentRequest>(request).contents);
    default: return Ref::checked(PyList_New(0));
  }
}

Ref prompt_last_message(const PromptObject& prompt) {
  Ref messages = prompt_messages(prompt);
  const Py_ssize_t count = PyList_Size(messages.get());
  if (count == 0) return Ref::borrow(Py_None);
  return Ref::borrow(PyList_GetItem(messages.get(), count - 1));
}

Ref prompt_system_messages(const PromptObject& prompt) {
  const drune::ProviderRequest& request = prompt.spec.request;
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion: {
      std::vector<drune::OpenAiChatMessage> system;
      for (const auto& message : std::get<drune::OpenAiChatRequest>(request).messages) {
        if (message.role == "system") system.push_back(message);
      }
      return prompt_records_to_py_list<drune::OpenAiChatMessage>(system);
    }
    case ProviderRequestKind::OpenAiResponses: {
      const auto& instructions = std::get<drune::OpenAiResponsesRequest>(request).instructions;
      return instructions ? to_python(*instructions) : Ref::borrow(Py_None);
    }
    case ProviderRequestKind::AnthropicMessage: {
      const auto& system = std::get<drune::AnthropicMessagesRequest>(request).system;
      return system ? record_into_python(*system) : Ref::borrow(Py_None);
    }
    case ProviderRequestKind::GeminiGenerateContent: {
      const auto& instruction = std::get<drune::GoogleGenerateContentRequest>(request).system_instruction;
      return instruction ? record_into_python(*instruction) : Ref::borrow(Py_None);
    }
    default: return Ref::borrow(Py_None);
  }
}

std::string prompt_model(const PromptObject& prompt) { return prompt.spec.model; }

void set_prompt_model(PromptObject& prompt, std::string model) {
  if (text::trim_unicode_space(model).empty()) throw_prompt_error(PromptBuilderError::ModelEmpty{});
  spec::validate_model_id(model);
  drune::ProviderRequest& request = prompt.spec.request;
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion: std::get<drune::OpenAiChatRequest>(request).model = model; break;
    case ProviderRequestKind::OpenAiResponses: std::get<drune::OpenAiResponsesRequest>(request).model = model; break;
    case ProviderRequestKind::OpenAiEmbeddings: std::get<drune::OpenAiEmbeddingsRequest>(request).model = model; break;
    case ProviderRequestKind::AnthropicMessage: std::get<drune::AnthropicMessagesRequest>(request).model = model; break;
    case ProviderRequestKind::GoogleBatchEmbed:
      for (auto& embed : std::get<drune::GoogleBatchEmbedRequest>(request).requests) embed.model = model;
      break;
    default: break;
  }
  prompt.spec.model = std::move(model);
}

void set_prompt_request(PromptObject& prompt, PyObject* value) {
  drune::ProviderRequest request = provider_request_from_python(value);
  const std::string model = prompt_new_request_model(request).value_or(prompt.spec.model);
  spec::PromptSpec rebuilt = finish_native_prompt(std::move(request), model, prompt.spec.provider);
  prompt = PromptObject{std::move(rebuilt), {}};
}

std::vector<std::string> prompt_variables(const PromptObject& prompt) { return prompt.spec.variables; }

std::vector<std::string> prompt_media_variables(const PromptObject& prompt) { return prompt.spec.media_variables; }

Ref prompt_response_schema(const PromptObject& prompt) {
  if (!prompt.spec.response_type) return Ref::borrow(Py_None);
  return converting_python_errors([&] { return json_value_into_python(prompt.spec.response_type->schema); });
}

std::optional<std::string> prompt_response_schema_name(const PromptObject& prompt) {
  if (!prompt.spec.response_type) return std::nullopt;
  return prompt.spec.response_type->name;
}

drune::ProviderRequest prompt_request_copy(const PromptObject& prompt) { return prompt.spec.request; }

Ref prompt_request(const PromptObject& prompt) {
  return provider_request_into_python(std::make_shared<const drune::ProviderRequest>(prompt_request_copy(prompt)));
}

std::string prompt_repr(const PromptObject& prompt) {
  return "Prompt(provider=" + text::debug_quoted(prompt_provider(prompt)) +
         ", model=" + text::debug_quoted(prompt.spec.model) + ")";
}

}  // namespace velk::python
