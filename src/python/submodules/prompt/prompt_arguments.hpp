#pragma once

// The conversions of the prompt builders' Python arguments: generation
// settings per dialect, the prompt cache key, lists of texts.

#include <Python.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "python/binding/python_error.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/prompt/prompt_requests.hpp"

namespace velk::python {

// Each takes the `model_settings` argument. Null or None: the dialect's
// defaults (Anthropic's max_tokens 4096). An object of the dialect's own
// settings class: a copy of its record; an object of another settings class
// fails with SettingsProviderMismatch. Anything else is read as a JSON object
// by the dialect's settings decoder (members it does not declare are kept in
// `extra`); a value that is no JSON object, or that does not decode, fails
// with SettingsDecode for the dialect's provider.
drune::OpenAiChatSettings openai_chat_settings_from_python(PyObject* settings);
drune::OpenAiResponsesSettings openai_responses_settings_from_python(PyObject* settings);
drune::AnthropicMessagesSettings anthropic_settings_from_python(PyObject* settings);
drune::GoogleGenerateSettings google_settings_from_python(PyObject* settings);

// A str, the "prompt_cache_key" or else "key" member of a dict (a str), else
// the str() of the object.
std::optional<std::string> prompt_cache_key_from_python(PyObject* cache);

// None: no texts; a str: one; anything else is iterated and every item must
// be a str.
std::vector<std::string> texts_from_python(PyObject* texts);

// "responses" in any ASCII case.
bool is_responses_operation(std::string_view operation);

}  // namespace velk::python
