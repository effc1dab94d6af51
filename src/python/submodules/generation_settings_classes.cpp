// The four generation settings classes: a keyword constructor and
// `from_dict` that read the dialect's settings record from Python data,
// `to_dict`, `model_dump_json` and a representation that write it.
#include "python/submodules/generation_settings_classes.hpp"

#include <string>
#include <utility>

#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/records/record_class.hpp"
#include "spec/prompt/model_settings_decode.hpp"

namespace velk::python {
namespace {

using drune::ProviderName;

// The JSON value of Python data; a Python failure on the way is raised as
// the platform error it stands for.
template <class ToJson>
Json settings_json_from_python(ToJson&& to_json) {
  try {
    return to_json();
  } catch (const PythonError& error) {
    throw velk_error_from_python(error);
  }
}

// What each class reads its record with, and the provider its decode
// failures name.
template <class Record>
struct SettingsDialect;

template <>
struct SettingsDialect<drune::OpenAiChatSettings> {
  static drune::OpenAiChatSettings decode(const Json& value) {
    return spec::decode_openai_chat_settings(value, ProviderName{ProviderName::Kind::OpenAi, {}});
  }
};

template <>
struct SettingsDialect<drune::OpenAiResponsesSettings> {
  static drune::OpenAiResponsesSettings decode(const Json& value) {
    return spec::decode_openai_responses_settings(value, ProviderName{ProviderName::Kind::OpenAi, {}});
  }
};

template <>
struct SettingsDialect<drune::AnthropicMessagesSettings> {
  static drune::AnthropicMessagesSettings decode(const Json& value) {
    return spec::decode_anthropic_messages_settings(value, ProviderName{ProviderName::Kind::Anthropic, {}});
  }
};

template <>
struct SettingsDialect<drune::GoogleGenerateSettings> {
  static drune::GoogleGenerateSettings decode(const Json& value) {
    return spec::decode_google_generate_settings(value, ProviderName{ProviderName::Kind::Google, {}});
  }
};

template <class Record>
GenerationSettings<Record> settings_from_kwargs(VarKwargs kwargs) {
  const Json value = settings_json_from_python([&] { return py_dict_to_json_map(kwargs.dict.get()); });
  return {SettingsDialect<Record>::decode(value)};
}

template <class Record>
GenerationSettings<Record> settings_from_dict(Ref value) {
  const Json json = settings_json_from_python([&] { return py_to_json_value(value.get()); });
  return {SettingsDialect<Record>::decode(json)};
}

// The class name and the compact JSON in parentheses; "{}" stands for JSON
// that cannot be written.
template <class Record>
std::string settings_repr(const GenerationSettings<Record>& settings) {
  std::string json;
  try {
    json = record::write_text(settings.record);
  } catch (const WriteError&) {
    json = "{}";
  } catch (const json::ValueTooDeepError&) {
    json = "{}";
  }
  return class_spec<GenerationSettings<Record>>().name + "(" + json + ")";
}

// One class: its name and description differ, its members do not.
template <class Record>
ClassSpec settings_class_spec(std::string name, std::string description) {
  using Settings = GenerationSettings<Record>;
  constexpr auto kRecord = &Settings::record;
  return ClassBuilder<Settings>(std::move(name), "velk.prompt", std::move(description))
      .template constructor<"__new__(**kwargs: JsonValue)", &settings_from_kwargs<Record>>()
      .not_subclassable()
      .template static_method<"from_dict(value: JsonObject)", &settings_from_dict<Record>>(
          "Build provider settings from a Python dictionary.")
      .template method<"to_dict() -> JsonObject", &model_dump<Settings, kRecord>>(
          "Return settings as a Python dictionary.")
      .template method<"model_dump_json()", &model_dump_json<Settings, kRecord>>("Return settings as JSON.")
      .template repr<&settings_repr<Record>>()
      .build();
}

}  // namespace

template <>
const ClassSpec& class_spec<OpenAISettingsObject>() {
  static const ClassSpec spec = settings_class_spec<drune::OpenAiChatSettings>(
      "OpenAISettings",
      "Python wrapper for native `OpenAI` Chat generation settings.\n\n"
      "Keyword arguments map directly to `OpenAI` Chat Completions request fields and\n"
      "serialize at the native request top level. Unknown keyword arguments are\n"
      "preserved in the native settings `extra` map.");
  return spec;
}

template <>
const ClassSpec& class_spec<OpenAIResponsesSettingsObject>() {
  static const ClassSpec spec = settings_class_spec<drune::OpenAiResponsesSettings>(
      "OpenAIResponsesSettings",
      "Python wrapper for native `OpenAI` Responses generation settings.\n\n"
      "Keyword arguments map directly to `OpenAI` Responses request fields and\n"
      "serialize at the native request top level. Unknown keyword arguments are\n"
      "preserved in the native settings `extra` map.");
  return spec;
}

template <>
const ClassSpec& class_spec<AnthropicSettingsObject>() {
  static const ClassSpec spec = settings_class_spec<drune::AnthropicMessagesSettings>(
      "AnthropicSettings",
      "Python wrapper for native Anthropic Messages generation settings.\n\n"
      "Keyword arguments map directly to Anthropic Messages request fields and\n"
      "serialize at the native request top level. `max_tokens` defaults to `4096`.\n"
      "Unknown keyword arguments are preserved in the native settings `extra` map.");
  return spec;
}

template <>
const ClassSpec& class_spec<GeminiSettingsObject>() {
  static const ClassSpec spec = settings_class_spec<drune::GoogleGenerateSettings>(
      "GeminiSettings",
      "Python wrapper for native Gemini and Vertex `GenerateContent` settings.\n\n"
      "Request-level fields serialize at the native request top level. Generation\n"
      "knobs such as temperature, token limits, and thinking config live inside the\n"
      "native `generation_config` object. Unknown keyword arguments are preserved in\n"
      "the native settings `extra` map.");
  return spec;
}

void add_generation_settings_classes(PyObject* module) {
  add_class<OpenAISettingsObject>(module);
  add_class<OpenAIResponsesSettingsObject>(module);
  add_class<AnthropicSettingsObject>(module);
  add_class<GeminiSettingsObject>(module);
}

}  // namespace velk::python
