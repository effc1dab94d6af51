#include "python/submodules/prompt/prompt_arguments.hpp"

#include "base/error/read_error.hpp"
#include "base/record/record.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::python {

namespace {

using drune::ProviderName;

constexpr std::string_view kPromptSettingsNotAMapping = "model_settings must be a typed settings object or a dict";

ProviderName prompt_builtin_provider(ProviderName::Kind kind) { return ProviderName{kind, {}}; }

// The JSON object of a settings argument.
Json prompt_settings_mapping(PyObject* settings, const ProviderName& provider) {
  Json value = converting_python_errors([&] { return py_to_json_value(settings); });
  if (!value.is_object()) throw spec::PromptSpecError::settings_decode(provider, kPromptSettingsNotAMapping);
  return value;
}

template <class Settings>
Settings prompt_decode_settings(const Json& value, const ProviderName& provider) {
  try {
    return record::read_from_value<Settings>(value);
  } catch (const ReadError& error) {
    throw spec::PromptSpecError::settings_decode(provider, error.what());
  }
}

template <class Settings>
Settings prompt_dialect_settings(PyObject* settings, ProviderName::Kind kind) {
  if (settings == nullptr || settings == Py_None) return Settings{};
  const ProviderName provider = prompt_builtin_provider(kind);
  return prompt_decode_settings<Settings>(prompt_settings_mapping(settings, provider), provider);
}

bool is_request_level_gemini_member(std::string_view name) {
  return name == "safety_settings" || name == "cached_content" || name == "labels";
}

std::string prompt_cache_str(PyObject* object) {
  Ref text = Ref::checked(PyObject_Str(object));
  return std::string(utf8_view(text.get()));
}

// The member's text; absent when the dict has no such key.
std::optional<std::string> prompt_cache_text_member(PyObject* dict, const char* name) {
  PyObject* value = PyDict_GetItemString(dict, name);
  if (value == nullptr) return std::nullopt;
  if (!PyUnicode_Check(value)) throw_not_an_instance(value, "str");
  return std::string(utf8_view(value));
}

}  // namespace

drune::OpenAiChatSettings openai_chat_settings_from_python(PyObject* settings) {
  return prompt_dialect_settings<drune::OpenAiChatSettings>(settings, ProviderName::Kind::OpenAi);
}

drune::OpenAiResponsesSettings openai_responses_settings_from_python(PyObject* settings) {
  return prompt_dialect_settings<drune::OpenAiResponsesSettings>(settings, ProviderName::Kind::OpenAi);
}

drune::AnthropicMessagesSettings anthropic_settings_from_python(PyObject* settings) {
  const ProviderName provider = prompt_builtin_provider(ProviderName::Kind::Anthropic);
  Json value = Json::object();
  if (settings != nullptr && settings != Py_None) value = prompt_settings_mapping(settings, provider);
  if (!value.contains("max_tokens") || value["max_tokens"].is_null()) value["max_tokens"] = 4096;
  return prompt_decode_settings<drune::AnthropicMessagesSettings>(value, provider);
}

GeminiPromptSettings google_settings_from_python(PyObject* settings) {
  if (settings == nullptr || settings == Py_None) return {};
  const ProviderName provider = prompt_builtin_provider(ProviderName::Kind::Google);
  const Json value = prompt_settings_mapping(settings, provider);
  Json generation = Json::object();
  Json request_level = Json::object();
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (is_request_level_gemini_member(it.key())) {
      request_level[it.key()] = it.value();
    } else if (it.key() == "generation_config" && it.value().is_object()) {
      for (auto member = it.value().begin(); member != it.value().end(); ++member) generation[member.key()] = member.value();
    } else {
      generation[it.key()] = it.value();
    }
  }
  return {prompt_decode_settings<drune::GoogleGenerationConfig>(generation, provider),
          prompt_decode_settings<drune::GoogleGenerateSettings>(request_level, provider)};
}

std::optional<std::string> prompt_cache_key_from_python(PyObject* cache) {
  if (cache == nullptr || cache == Py_None) return std::nullopt;
  return converting_python_errors([&]() -> std::optional<std::string> {
    if (PyUnicode_Check(cache)) return std::string(utf8_view(cache));
    if (PyDict_Check(cache)) {
      if (auto key = prompt_cache_text_member(cache, "prompt_cache_key")) return key;
      if (auto key = prompt_cache_text_member(cache, "key")) return key;
    }
    return prompt_cache_str(cache);
  });
}

std::vector<std::string> texts_from_python(PyObject* texts) {
  if (texts == nullptr || texts == Py_None) return {};
  return converting_python_errors([&] {
    std::vector<std::string> result;
    if (PyUnicode_Check(texts)) {
      result.emplace_back(utf8_view(texts));
      return result;
    }
    Ref iterator = Ref::checked(PyObject_GetIter(texts));
    while (Ref item = Ref::steal(PyIter_Next(iterator.get()))) {
      if (!PyUnicode_Check(item.get())) throw_not_an_instance(item.get(), "str");
      result.emplace_back(utf8_view(item.get()));
    }
    if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
    return result;
  });
}

bool is_responses_operation(std::string_view operation) {
  constexpr std::string_view kResponses = "responses";
  if (operation.size() != kResponses.size()) return false;
  for (std::size_t i = 0; i < operation.size(); ++i) {
    char c = operation[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kResponses[i]) return false;
  }
  return true;
}

}  // namespace velk::python
