#pragma once

#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::spec {

// The specification to store for a prompt: its authored form when that
// still validates to the same request, model and provider; otherwise a
// native form (provider, model, format, body) written from its request.
// Throws PromptSpecError for request kinds that are no prompt format.
AuthoredPrompt prompt_to_spec(const PromptSpec& prompt);

}  // namespace velk::spec
