#include "python/submodules/prompt/prompt_arguments.hpp"

#include "python/binding/binding.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/generation_settings_classes.hpp"
#include "spec/prompt/model_settings_decode.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::python {

namespace {

using drune::ProviderName;

constexpr std::string_view kPromptSettingsNotAMapping = "model_settings must be a typed settings object or a dict";

ProviderName prompt_builtin_provider(ProviderName::Kind kind) { return ProviderName{kind, {}}; }

template <class Object>
bool prompt_is_settings_object(PyObject* object) {
  return PyObject_TypeCheck(object, type_object_for_check<Object>()) != 0;
}

// The provider a settings object of one of the four classes belongs to;
// none for any other object.
std::optional<ProviderName> prompt_settings_object_provider(PyObject* object) {
  if (prompt_is_settings_object<OpenAISettingsObject>(object) ||
      prompt_is_settings_object<OpenAIResponsesSettingsObject>(object)) {
    return prompt_builtin_provider(ProviderName::Kind::OpenAi);
  }
  if (prompt_is_settings_object<AnthropicSettingsObject>(object)) {
    return prompt_builtin_provider(ProviderName::Kind::Anthropic);
  }
  if (prompt_is_settings_object<GeminiSettingsObject>(object))
    return prompt_builtin_provider(ProviderName::Kind::Google);
  return std::nullopt;
}

// The JSON object of a settings argument.
Json prompt_settings_mapping(PyObject* settings, const ProviderName& provider) {
  Json value = converting_python_errors([&] { return py_to_json_value(settings); });
  if (!value.is_object()) throw spec::PromptSpecError::settings_decode(provider, kPromptSettingsNotAMapping);
  return value;
}

// The settings record of a present `model_settings` argument: a copy of the
// record of the dialect's own class, a mismatch for another class's object,
// else the dialect's reading of its JSON object.
template <class Object, auto Decode>
auto prompt_dialect_settings(PyObject* settings, ProviderName::Kind kind) -> decltype(Object::record) {
  const ProviderName provider = prompt_builtin_provider(kind);
  if (prompt_is_settings_object<Object>(settings)) return SharedBorrow<Object>(settings).value().record;
  if (auto given = prompt_settings_object_provider(settings)) {
    throw spec::PromptSpecError::settings_provider_mismatch(provider, *given);
  }
  return Decode(prompt_settings_mapping(settings, provider), provider);
}

bool prompt_settings_absent(PyObject* settings) { return settings == nullptr || settings == Py_None; }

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
  if (prompt_settings_absent(settings)) return {};
  return prompt_dialect_settings<OpenAISettingsObject, &spec::decode_openai_chat_settings>(settings,
                                                                                           ProviderName::Kind::OpenAi);
}

drune::OpenAiResponsesSettings openai_responses_settings_from_python(PyObject* settings) {
  if (prompt_settings_absent(settings)) return {};
  return prompt_dialect_settings<OpenAIResponsesSettingsObject, &spec::decode_openai_responses_settings>(
      settings, ProviderName::Kind::OpenAi);
}

drune::AnthropicMessagesSettings anthropic_settings_from_python(PyObject* settings) {
  if (prompt_settings_absent(settings)) {
    drune::AnthropicMessagesSettings defaults;
    defaults.max_tokens = 4096;
    return defaults;
  }
  return prompt_dialect_settings<AnthropicSettingsObject, &spec::decode_anthropic_messages_settings>(
      settings, ProviderName::Kind::Anthropic);
}

drune::GoogleGenerateSettings google_settings_from_python(PyObject* settings) {
  if (prompt_settings_absent(settings)) return {};
  return prompt_dialect_settings<GeminiSettingsObject, &spec::decode_google_generate_settings>(
      settings, ProviderName::Kind::Google);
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
