#pragma once

#include <string>

#include "base/value/json.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::spec {

// The specification to store for a prompt: its authored form when that
// still validates to the same request, model and provider; otherwise a
// native form (provider, model, format, body) written from its request.
// Throws PromptSpecError: "invalid prompt field format: this request kind
// is not a Prompt format", "invalid prompt field body: a native body is a
// JSON object", or "native request serialize failed: <cause>".
AuthoredPrompt prompt_to_spec(const PromptSpec& prompt);

// The specification prompt_to_spec gives, with the prompt it validates to
// (validate_prompt of it), found with one validation: an authored form that
// still validates to the same request is that validation's result. Throws
// PromptSpecError: prompt_to_spec's, or the validation's.
struct ValidatedSpec {
  AuthoredPrompt authored;
  PromptSpec validated;
};
ValidatedSpec validated_prompt_spec(const PromptSpec& prompt);

// A prompt written as its specification (write_prompt_spec), as a JSON
// value and appended to `out` as compact JSON text: a Prompt card's spec,
// the dict of a prompt's `to_spec`. A prompt without one fails with the
// WriteError of write_prompt_spec, and nothing is appended.
Json authored_prompt_to_json_value(const PromptSpec& prompt);
void write_authored_prompt_json(const PromptSpec& prompt, std::string& out);

}  // namespace velk::spec
