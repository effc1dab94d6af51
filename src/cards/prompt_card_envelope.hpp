#pragma once

// A Prompt card as its Python holder keeps it, and the envelope it becomes
// or is rebuilt from.

#include <exception>
#include <filesystem>
#include <string>
#include <variant>

#include "base/record/sink.hpp"
#include "cards/card.hpp"
#include "cards/holder_envelope_writer.hpp"
#include "cards/holder_identity.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::cards {

// The card apart from its envelope: its identity, and its prompt, checked
// only when it becomes an envelope.
struct PromptCard : HolderIdentity {
  spec::PromptSpec prompt;
};

// The checked envelope, in this order: the prompt through
// prompt_to_checked_spec (its VelkError), then the identity as
// holder_card_ref checks it. apiVersion "velk/v1", kind Prompt, the labels
// and annotations as held, the checked prompt as spec, no relationships and
// no status.
Card build_prompt_card_envelope(const PromptCard& card);

// A card's prompt as its envelope's spec, checked once: the authored form
// prompt_to_checked_authored gives (the spec build_prompt_card_envelope's
// card is written with), or the VelkError it threw, kept to be thrown when
// an envelope is written. The authored form's compact JSON text is written
// once too, for the envelopes written as compact JSON text.
class CheckedPrompt {
 public:
  explicit CheckedPrompt(const spec::PromptSpec& prompt);

  // The authored form; throws the check's VelkError.
  const spec::AuthoredPrompt& authored() const;

  // Writes the authored form as the spec value: its kept text where the
  // sink takes it, else step by step. Throws the check's VelkError.
  void write_authored(record::Sink& sink) const;

 private:
  std::variant<spec::AuthoredPrompt, spec::VelkError> outcome_;
  // Empty when the check failed or the text was refused as too deep alone.
  std::string authored_text_;
  int authored_levels_ = 0;
};

// A Prompt card's identity checked once, as holder_card_ref checks it: the
// reference, or the failure it threw, kept to be thrown again when an
// envelope is written.
class CheckedPromptIdentity {
 public:
  explicit CheckedPromptIdentity(const HolderIdentity& identity);

  // The reference; throws the check's failure.
  const spec::CardRef& ref() const;

 private:
  std::variant<spec::CardRef, std::exception_ptr> outcome_;
};

// The writer of the envelope build_prompt_card_envelope gives for a card of
// this identity whose prompt was checked as `prompt`, refused in the same
// order: the prompt's VelkError, then the identity's. `prompt` must outlive
// the writer.
HolderEnvelopeWriter prompt_holder_envelope(const HolderIdentity& identity, const CheckedPrompt& prompt);
// The same for an identity checked as `checked` and unchanged since.
HolderEnvelopeWriter prompt_holder_envelope(const HolderIdentity& identity, const CheckedPromptIdentity& checked,
                                            const CheckedPrompt& prompt);

// The card of an envelope, checked in this order; each refusal is a
// VelkError VELK_SPEC_400_VALIDATION:
// - apiVersion "velk/v1" and kind Prompt: "PromptCard JSON must use
//   apiVersion velk/v1 and kind Prompt", details {"apiVersion", "kind"};
// - a Prompt spec: "PromptCard JSON spec must be a Prompt spec", details
//   {"kind"};
// - "PromptCard envelope missing space in metadata", "PromptCard envelope
//   missing uid in metadata", "PromptCard envelope missing resolved version
//   pin", without details.
// Everything else the envelope carries (hashes, origin, bump, relationships,
// status) is dropped.
PromptCard prompt_card_from_envelope(Card card);

// The envelope as compact JSON text: the card's prompt checked, then
// written through prompt_holder_envelope.
std::string prompt_card_envelope_json(const PromptCard& card);

// Saves the card as a prompt card file: the prompt checked and
// prompt_holder_envelope (their errors come before the path is looked at),
// then write_prompt_card_file.
void save_prompt_card_file(const PromptCard& card, const std::filesystem::path& path);

}  // namespace velk::cards
