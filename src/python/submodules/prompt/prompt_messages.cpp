#include "python/submodules/prompt/prompt_messages.hpp"

#include <vector>

#include "base/record/record.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/prompt/prompt_builder_error.hpp"
#include "python/submodules/prompt/prompt_requests.hpp"
#include "spec/prompt/media_isolation.hpp"
#include "spec/prompt/provider_dispatch.hpp"
#include "spec/prompt/responses_input_items.hpp"

namespace velk::python {
namespace {

using drune::ProviderRequestKind;

// One native part per element of an array, else the value as one part.
template <class Part>
std::vector<Part> prompt_turn_parts(const Json& content) {
  std::vector<Part> parts;
  if (content.is_array()) {
    parts.reserve(content.size());
    for (const Json& element : content) parts.push_back(record::read_from_value<Part>(element));
  } else {
    parts.push_back(record::read_from_value<Part>(content));
  }
  return parts;
}

Json prompt_turn_json(PyObject* content) {
  try {
    return py_to_json_value(content);
  } catch (const PythonError& error) {
    throw velk_error_from_python(error);
  }
}

std::string prompt_anthropic_role(std::string_view role) { return role == "assistant" ? "assistant" : "user"; }
std::string prompt_google_role(std::string_view role) { return role == "assistant" ? "model" : "user"; }

}  // namespace

void throw_role_unsupported(const spec::PromptSpec& prompt, std::string_view role) {
  throw_prompt_error(PromptBuilderError::RoleUnsupported{std::string(spec::request_provider_name(prompt.request).id()),
                                                         std::string(role)});
}

void append_messages(spec::PromptSpec& prompt, PyObject* messages) {
  if (PyUnicode_Check(messages)) {
    append_text_message(prompt, "user", std::string(utf8_view(messages)));
    return;
  }
  if (PyList_Check(messages) || PyTuple_Check(messages)) {
    Ref items = Ref::checked(PySequence_Tuple(messages));
    const Py_ssize_t count = PyTuple_Size(items.get());
    for (Py_ssize_t i = 0; i < count; ++i) append_message(prompt, "user", PyTuple_GetItem(items.get(), i));
    return;
  }
  append_message(prompt, "user", messages);
}

void append_message(spec::PromptSpec& prompt, std::string_view role, PyObject* content) {
  if (PyUnicode_Check(content)) {
    append_text_message(prompt, role == "assistant" ? "assistant" : "user", std::string(utf8_view(content)));
    return;
  }
  const Json value = prompt_turn_json(content);
  drune::ProviderRequest& request = prompt.request;
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion:
      std::get<drune::OpenAiChatRequest>(request).messages.push_back(openai_chat_message(
          std::string(role), drune::OpenAiMessageContent(prompt_turn_parts<drune::OpenAiContentPart>(value))));
      break;
    case ProviderRequestKind::OpenAiResponses: {
      auto parts = prompt_turn_parts<drune::OpenAiResponseContentPart>(value);
      spec::ensure_input_items(std::get<drune::OpenAiResponsesRequest>(request).input)
          .push_back(drune::OpenAiMessageItem{std::string(role), std::move(parts)});
      break;
    }
    case ProviderRequestKind::AnthropicMessage:
      std::get<drune::AnthropicMessagesRequest>(request).messages.push_back(
          {prompt_anthropic_role(role), prompt_turn_parts<drune::AnthropicContentBlock>(value)});
      break;
    case ProviderRequestKind::GeminiGenerateContent:
      std::get<drune::GoogleGenerateContentRequest>(request).contents.push_back(
          {prompt_google_role(role), prompt_turn_parts<drune::GooglePart>(value)});
      break;
    default: throw_role_unsupported(prompt, role);
  }
  spec::isolate_media_placeholders(prompt);
}

void append_text_message(spec::PromptSpec& prompt, std::string_view role, std::string text) {
  drune::ProviderRequest& request = prompt.request;
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion:
      std::get<drune::OpenAiChatRequest>(request).messages.push_back(
          openai_chat_message(std::string(role), drune::OpenAiMessageContent(std::move(text))));
      break;
    case ProviderRequestKind::OpenAiResponses: {
      drune::OpenAiResponseContentPart part =
          role == "assistant" ? drune::OpenAiResponseContentPart(drune::OpenAiOutputTextPart{std::move(text)})
                              : drune::OpenAiResponseContentPart(drune::OpenAiInputTextPart{std::move(text)});
      spec::ensure_input_items(std::get<drune::OpenAiResponsesRequest>(request).input)
          .push_back(drune::OpenAiMessageItem{std::string(role), {std::move(part)}});
      break;
    }
    case ProviderRequestKind::AnthropicMessage:
      std::get<drune::AnthropicMessagesRequest>(request).messages.push_back(
          {prompt_anthropic_role(role), {drune::AnthropicTextBlock{std::move(text), std::nullopt, std::nullopt}}});
      break;
    case ProviderRequestKind::GeminiGenerateContent:
      std::get<drune::GoogleGenerateContentRequest>(request).contents.push_back(
          {prompt_google_role(role), {drune::GoogleTextPart{std::move(text)}}});
      break;
    default: throw_role_unsupported(prompt, role);
  }
  refresh_prompt(prompt);
}

void apply_system_text(spec::PromptSpec& prompt, std::string text) {
  drune::ProviderRequest& request = prompt.request;
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion: {
      auto& messages = std::get<drune::OpenAiChatRequest>(request).messages;
      messages.insert(messages.begin(), openai_chat_message("system", drune::OpenAiMessageContent(std::move(text))));
      break;
    }
    case ProviderRequestKind::OpenAiResponses:
      std::get<drune::OpenAiResponsesRequest>(request).instructions = std::move(text);
      break;
    case ProviderRequestKind::AnthropicMessage:
      std::get<drune::AnthropicMessagesRequest>(request).system = drune::AnthropicSystem(
          std::vector<drune::AnthropicSystemBlock>{drune::AnthropicSystemTextBlock{std::move(text), std::nullopt}});
      break;
    case ProviderRequestKind::GeminiGenerateContent:
      std::get<drune::GoogleGenerateContentRequest>(request).system_instruction =
          drune::GoogleContent{"user", {drune::GoogleTextPart{std::move(text)}}};
      break;
    default: throw_role_unsupported(prompt, "system");
  }
  refresh_prompt(prompt);
}

void append_tool_result(spec::PromptSpec& prompt, std::string tool_use_id, std::string content, bool is_error) {
  drune::ProviderRequest& request = prompt.request;
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion: {
      drune::OpenAiChatMessage message = openai_chat_message("tool", drune::OpenAiMessageContent(std::move(content)));
      message.tool_call_id = std::move(tool_use_id);
      std::get<drune::OpenAiChatRequest>(request).messages.push_back(std::move(message));
      break;
    }
    case ProviderRequestKind::OpenAiResponses:
      spec::ensure_input_items(std::get<drune::OpenAiResponsesRequest>(request).input)
          .push_back(drune::OpenAiFunctionCallOutputItem{std::move(tool_use_id),
                                                         drune::OpenAiFunctionCallOutput(std::move(content))});
      break;
    case ProviderRequestKind::AnthropicMessage:
      std::get<drune::AnthropicMessagesRequest>(request).messages.push_back(
          {"user",
           {drune::AnthropicToolResultBlock{std::move(tool_use_id),
                                            drune::AnthropicToolResultContent(std::move(content)), is_error,
                                            std::nullopt}}});
      break;
    case ProviderRequestKind::GeminiGenerateContent:
      std::get<drune::GoogleGenerateContentRequest>(request).contents.push_back(
          {"function",
           {drune::GoogleFunctionResponsePart{
               drune::GoogleFunctionResponse{std::move(tool_use_id), Json{{"content", std::move(content)}}}}}});
      break;
    default: throw_role_unsupported(prompt, "tool_result");
  }
  refresh_prompt(prompt);
}

}  // namespace velk::python
