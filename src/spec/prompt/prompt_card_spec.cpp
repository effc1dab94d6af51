#include "spec/prompt/prompt_card_spec.hpp"

#include "base/failure/write_error.hpp"
#include "spec/prompt/prompt_errors.hpp"
#include "spec/prompt/prompt_to_spec.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {

namespace {

PromptSpec validated(const AuthoredPrompt& authored) {
  try {
    return validate_prompt(authored);
  } catch (const PromptSpecError& error) {
    throw ReadError(error.what());
  }
}

}  // namespace

PromptSpec read_prompt_card_spec(const Json& value) {
  return record::read_from_value<PromptSpec, PromptCardSpecCodec>(value);
}

PromptSpec PromptCardSpecCodec::read(record::Source& source) {
  PromptSpec prompt = validated(record::Codec<AuthoredPrompt>::read(source));
  try {
    check_variable_names(prompt);
  } catch (const VelkError& error) {
    throw ReadError(error.text());
  }
  return prompt;
}

PromptSpec InlinePromptCodec::read(record::Source& source) {
  PromptSpec prompt = validated(record::Codec<AuthoredPrompt>::read(source));
  prompt.authored.reset();
  return prompt;
}

void write_prompt_spec(record::Sink& sink, const PromptSpec& prompt) {
  AuthoredPrompt authored;
  try {
    authored = prompt_to_spec(prompt);
  } catch (const PromptSpecError& error) {
    throw WriteError(error.what());
  }
  record::Codec<AuthoredPrompt>::write(sink, authored);
}

void InlinePromptCodec::write(record::Sink& sink, const PromptSpec& prompt) { write_prompt_spec(sink, prompt); }

}  // namespace velk::spec
