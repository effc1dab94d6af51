#pragma once

#include "spec/prompt/prompt_spec.hpp"

namespace velk::spec {

// Refuses media placeholders in system content (chat messages of role
// "system", Responses instructions, the Anthropic system, the Gemini system
// instruction), then gives every media placeholder in the other texts a
// text part of its own and lists the media variables: the names found, in
// order, then the earlier ones, each once. Requests of other kinds are left
// alone. Throws PromptSpecError; on failure nothing has changed.
void isolate_media_placeholders(PromptSpec& prompt);

}  // namespace velk::spec
