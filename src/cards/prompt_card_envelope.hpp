#pragma once

// A Prompt card as its Python holder keeps it, and the envelope it becomes
// or is rebuilt from.

#include <filesystem>
#include <string>

#include "cards/card.hpp"
#include "cards/holder_identity.hpp"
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

// The envelope as compact JSON text (build_prompt_card_envelope first).
std::string prompt_card_envelope_json(const PromptCard& card);

// Saves the card as a prompt card file: build_prompt_card_envelope (its
// error comes before the path is looked at), then write_prompt_card_file.
void save_prompt_card_file(const PromptCard& card, const std::filesystem::path& path);

}  // namespace velk::cards
