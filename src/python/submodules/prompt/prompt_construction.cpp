#include <type_traits>

#include "drune/provider_name.hpp"
#include "python/binding/binding.hpp"
#include "python/submodules/prompt/prompt_arguments.hpp"
#include "python/submodules/prompt/prompt_builder_error.hpp"
#include "python/submodules/prompt/prompt_messages.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "python/submodules/prompt/prompt_requests.hpp"

namespace velk::python {
namespace {

using drune::ProviderName;

constexpr std::string_view kKuvPromptRefusal = "a kuv Prompt declares its native `request`, not messages";

// The `provider` argument; a value that is no provider id fails with
// UnsupportedProvider carrying its str().
ProviderName prompt_constructor_provider(PyObject* provider) {
  std::string text;
  if (PyUnicode_Check(provider)) {
    text = utf8_view(provider);
  } else {
    text = converting_python_errors([&] {
      Ref shown = Ref::checked(PyObject_Str(provider));
      return std::string(utf8_view(shown.get()));
    });
    throw_prompt_error(PromptBuilderError::UnsupportedProvider{text});
  }
  try {
    return drune::parse_provider_name(text);
  } catch (const drune::ProviderNameError&) {
    throw_prompt_error(PromptBuilderError::UnsupportedProvider{text});
  }
}

PromptObject prompt_with_output_type(spec::PromptSpec spec, OutputChoice& output) {
  return PromptObject{std::move(spec), std::move(output.output_type)};
}

// A copy of the receiver edited by `edit`; the copy shares the output class.
template <class Edit>
PromptObject prompt_edited_copy(const PromptObject& prompt, Edit&& edit) {
  spec::PromptSpec copy = prompt.spec;
  edit(copy);
  return PromptObject{std::move(copy), prompt.output_type};
}

// The dialect's conversion of `model_settings`.
template <class Settings>
Settings prompt_settings_from_python(PyObject* settings) {
  if constexpr (std::is_same_v<Settings, drune::OpenAiChatSettings>) {
    return openai_chat_settings_from_python(settings);
  } else if constexpr (std::is_same_v<Settings, drune::OpenAiResponsesSettings>) {
    return openai_responses_settings_from_python(settings);
  } else if constexpr (std::is_same_v<Settings, drune::AnthropicMessagesSettings>) {
    return anthropic_settings_from_python(settings);
  } else {
    static_assert(std::is_same_v<Settings, drune::GoogleGenerateSettings>);
    return google_settings_from_python(settings);
  }
}

// The argument record of a dialect builder from what the caller converted
// already; then `cache` (OpenAI Chat only, and null where the caller ignores
// it) and `model_settings` are converted, in this order.
template <class Args>
Args prompt_dialect_args(std::vector<std::string> user_texts, std::optional<std::string> system,
                         std::optional<ResponseFormatValue> response_format, OutputChoice& chosen, PyObject* cache,
                         PyObject* model_settings) {
  Args args;
  args.user_texts = std::move(user_texts);
  args.response_format = std::move(response_format);
  if constexpr (std::is_same_v<Args, OpenAiChatPromptArgs>) args.prompt_cache_key = prompt_cache_key_from_python(cache);
  args.settings = prompt_settings_from_python<decltype(args.settings)>(model_settings);
  args.system = std::move(system);
  args.output_format = std::move(chosen.format);
  return args;
}

// The argument record of a static constructor, whose `output` the caller has
// converted: the messages, then the response format, then the rest.
template <class Args>
Args prompt_static_args(std::optional<std::string> system, PyObject* messages, PyObject* response_format,
                        OutputChoice& chosen, PyObject* cache, PyObject* model_settings) {
  std::vector<std::string> texts = texts_from_python(messages);
  std::optional<ResponseFormatValue> format = response_format_from_python(response_format);
  return prompt_dialect_args<Args>(std::move(texts), std::move(system), std::move(format), chosen, cache,
                                   model_settings);
}

}  // namespace

Ref wrap_prompt_object(PromptObject prompt) { return new_instance(std::move(prompt)); }

PromptObject make_prompt(PyObject* messages, std::string model, PyObject* provider, std::optional<std::string> system,
                         PyObject* response_format, PyObject* output, std::optional<std::string> operation,
                         PyObject* cache, PyObject* model_settings) {
  const ProviderName name = prompt_constructor_provider(provider);
  std::optional<ResponseFormatValue> format = response_format_from_python(response_format);
  OutputChoice chosen = output_from_python(output);
  spec::PromptSpec spec;
  switch (name.kind) {
    case ProviderName::Kind::OpenAi:
      if (operation && is_responses_operation(*operation)) {
        spec = build_openai_responses_prompt(
            model, prompt_dialect_args<OpenAiResponsesPromptArgs>({}, std::move(system), std::move(format), chosen,
                                                                  nullptr, model_settings));
      } else {
        spec = build_openai_chat_prompt(
            model, prompt_dialect_args<OpenAiChatPromptArgs>({}, std::move(system), std::move(format), chosen, cache,
                                                             model_settings));
      }
      break;
    case ProviderName::Kind::Anthropic:
      spec =
          build_anthropic_prompt(model, prompt_dialect_args<AnthropicPromptArgs>(
                                            {}, std::move(system), std::move(format), chosen, nullptr, model_settings));
      break;
    case ProviderName::Kind::Google:
    case ProviderName::Kind::Vertex: {
      GooglePromptArgs args = prompt_dialect_args<GooglePromptArgs>({}, std::move(system), std::move(format), chosen,
                                                                    nullptr, model_settings);
      spec = name.kind == ProviderName::Kind::Google ? build_gemini_prompt(model, std::move(args))
                                                     : build_vertex_prompt(model, std::move(args));
      break;
    }
    case ProviderName::Kind::Kuv:
      throw_prompt_error(PromptBuilderError::ValidationFailed{std::string(kKuvPromptRefusal)});
    case ProviderName::Kind::Custom: {
      std::vector<std::string> texts = texts_from_python(messages);
      OpenAiChatPromptArgs args = prompt_dialect_args<OpenAiChatPromptArgs>(
          std::move(texts), std::move(system), std::move(format), chosen, nullptr, model_settings);
      return prompt_with_output_type(build_openai_chat_prompt(model, std::move(args), name), chosen);
    }
  }
  append_messages(spec, messages);
  return prompt_with_output_type(std::move(spec), chosen);
}

PromptObject prompt_openai_chat(std::string model, std::optional<std::string> system, PyObject* messages,
                                PyObject* response_format, PyObject* output, PyObject* cache,
                                PyObject* model_settings) {
  OutputChoice chosen = output_from_python(output);
  OpenAiChatPromptArgs args = prompt_static_args<OpenAiChatPromptArgs>(std::move(system), messages, response_format,
                                                                       chosen, cache, model_settings);
  return prompt_with_output_type(build_openai_chat_prompt(model, std::move(args)), chosen);
}

PromptObject prompt_openai_responses(std::string model, std::optional<std::string> instructions, PyObject* messages,
                                     PyObject* response_format, PyObject* output, PyObject* model_settings) {
  OutputChoice chosen = output_from_python(output);
  OpenAiResponsesPromptArgs args = prompt_static_args<OpenAiResponsesPromptArgs>(
      std::move(instructions), messages, response_format, chosen, nullptr, model_settings);
  return prompt_with_output_type(build_openai_responses_prompt(model, std::move(args)), chosen);
}

PromptObject prompt_anthropic(std::string model, std::optional<std::string> system, PyObject* messages,
                              PyObject* response_format, PyObject* output, PyObject* model_settings) {
  OutputChoice chosen = output_from_python(output);
  AnthropicPromptArgs args = prompt_static_args<AnthropicPromptArgs>(std::move(system), messages, response_format,
                                                                     chosen, nullptr, model_settings);
  return prompt_with_output_type(build_anthropic_prompt(model, std::move(args)), chosen);
}

PromptObject prompt_gemini(std::string model, std::optional<std::string> system, PyObject* messages,
                           PyObject* response_format, PyObject* output, PyObject* model_settings) {
  OutputChoice chosen = output_from_python(output);
  GooglePromptArgs args = prompt_static_args<GooglePromptArgs>(std::move(system), messages, response_format, chosen,
                                                               nullptr, model_settings);
  return prompt_with_output_type(build_gemini_prompt(model, std::move(args)), chosen);
}

PromptObject prompt_vertex(std::string model, std::optional<std::string> system, PyObject* messages,
                           PyObject* response_format, PyObject* output, PyObject* model_settings) {
  OutputChoice chosen = output_from_python(output);
  GooglePromptArgs args = prompt_static_args<GooglePromptArgs>(std::move(system), messages, response_format, chosen,
                                                               nullptr, model_settings);
  return prompt_with_output_type(build_vertex_prompt(model, std::move(args)), chosen);
}

PromptObject prompt_system(const PromptObject& prompt, std::string text) {
  return prompt_edited_copy(prompt, [&](spec::PromptSpec& copy) { apply_system_text(copy, std::move(text)); });
}

PromptObject prompt_user(const PromptObject& prompt, PyObject* content) {
  return prompt_edited_copy(prompt, [&](spec::PromptSpec& copy) { append_message(copy, "user", content); });
}

PromptObject prompt_assistant(const PromptObject& prompt, PyObject* content) {
  return prompt_edited_copy(prompt, [&](spec::PromptSpec& copy) { append_message(copy, "assistant", content); });
}

PromptObject prompt_tool_result(const PromptObject& prompt, std::string tool_use_id, std::string content,
                                bool is_error) {
  return prompt_edited_copy(prompt, [&](spec::PromptSpec& copy) {
    append_tool_result(copy, std::move(tool_use_id), std::move(content), is_error);
  });
}

}  // namespace velk::python
