#pragma once

// The generation settings classes of `velk.prompt`: OpenAISettings,
// OpenAIResponsesSettings, AnthropicSettings and GeminiSettings, whose native
// values are the <class>Object types below. Each instance owns one native
// settings record and never changes it. Code that takes settings from Python
// borrows the record with SharedBorrow<...> (a TypeError naming the class for
// any other object) and hands one back with
// to_python(OpenAISettingsObject{record}), a new object each time.

#include <Python.h>

#include "drune/anthropic/messages_request.hpp"
#include "drune/google/generation_config.hpp"
#include "drune/openai/chat_settings.hpp"
#include "drune/openai/responses_request.hpp"
#include "python/binding/instance.hpp"

namespace velk::python {

template <class Record>
struct GenerationSettings {
  Record record;
};

using OpenAISettingsObject = GenerationSettings<drune::OpenAiChatSettings>;
using OpenAIResponsesSettingsObject = GenerationSettings<drune::OpenAiResponsesSettings>;
using AnthropicSettingsObject = GenerationSettings<drune::AnthropicMessagesSettings>;
using GeminiSettingsObject = GenerationSettings<drune::GoogleGenerateSettings>;

template <>
const ClassSpec& class_spec<OpenAISettingsObject>();
template <>
const ClassSpec& class_spec<OpenAIResponsesSettingsObject>();
template <>
const ClassSpec& class_spec<AnthropicSettingsObject>();
template <>
const ClassSpec& class_spec<GeminiSettingsObject>();

// Adds the four classes to the module, in the order above.
void add_generation_settings_classes(PyObject* module);

}  // namespace velk::python
