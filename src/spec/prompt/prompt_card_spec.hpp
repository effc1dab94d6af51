#pragma once

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::spec {

// The spec of a Prompt card: an authored prompt (object or array form,
// `provider` and `model` required, other members refused), validated and
// with every declared variable name an identifier. Throws ReadError whose
// text is the reader's, the validation's display text, or
// "[VELK_PROMPT_400_INVALID_VARIABLE_NAME] invalid variable name: <name>".
PromptSpec read_prompt_card_spec(const Json& value);

// Reads the spec of a Prompt card as read_prompt_card_spec does, from any
// source.
struct PromptCardSpecCodec {
  static PromptSpec read(record::Source& source);
};

// Writes a prompt as its authored form (prompt_to_spec). A prompt that has
// none fails with WriteError whose message is the PromptSpecError's display
// text ("invalid prompt field format: this request kind is not a Prompt
// format").
void write_prompt_spec(record::Sink& sink, const PromptSpec& prompt);

// An authored prompt written inline (in an agent's `prompt`), validated at
// once; the authored form is not kept. Written back as its authored form.
struct InlinePromptCodec {
  static PromptSpec read(record::Source& source);
  static void write(record::Sink& sink, const PromptSpec& prompt);
};

}  // namespace velk::spec
