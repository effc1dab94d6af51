#pragma once

// What prompt cards and the agent loop use of the prompt classes: settings
// put into a copy of a prompt, a prompt record handed to Python, and the
// rendering of a prompt that needs no values.

#include <Python.h>

#include "drune/envelope/provider_request.hpp"
#include "python/binding/ref.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::python {

// A copy of the prompt whose request's generation settings are replaced as
// a whole by `settings` (null or None: the copy unchanged). The copy is not
// rebuilt. A request kind without settings fails with SettingsDecode
// ("this prompt request does not support model_settings").
spec::PromptSpec apply_model_settings(const spec::PromptSpec& prompt, PyObject* settings);

// A new Python `Prompt` holding a copy of the record, without an output
// class.
Ref prompt_into_python(const spec::PromptSpec& prompt);

// The request of a prompt rendered with no values; a pending media or text
// variable fails with its PromptSpecError.
drune::ProviderRequest render_without_values(const spec::PromptSpec& prompt);

}  // namespace velk::python
