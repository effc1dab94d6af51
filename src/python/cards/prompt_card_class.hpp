#pragma once

// The Python class `PromptCard` of velk.prompt: a local Prompt card (its
// identity, labels, annotations and prompt) and the live `Prompt` object it
// hands out.

#include <Python.h>

#include <utility>

#include "cards/prompt_card_envelope.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

struct PromptCardObject {
  // The prompt is checked when the holder is made and at each set_prompt,
  // and the envelope is written from that check: a refusal (or what the
  // prompt's media files held) is found when the prompt is set, and
  // reported when the card is written.
  PromptCardObject(cards::PromptCard held, Ref live)
      : card(std::move(held)), checked_prompt(card.prompt), checked_identity(card), live_prompt(std::move(live)) {}

  void set_prompt(spec::PromptSpec prompt) {
    card.prompt = std::move(prompt);
    checked_prompt = cards::CheckedPrompt(card.prompt);
  }

  // Each identity setter checks the identity again.
  void identity_changed() { checked_identity = cards::CheckedPromptIdentity(card); }

  // Its prompt changes through set_prompt only, its space, name, version
  // and uid only where identity_changed follows.
  cards::PromptCard card;
  cards::CheckedPrompt checked_prompt;
  cards::CheckedPromptIdentity checked_identity;
  // A `Prompt` apart from card.prompt: changing it in place changes
  // neither the card's spec nor its hash. Empty after a new metadata is
  // set, after the cycle collector's clear, and until a rebuilt card
  // attaches one.
  Ref live_prompt;

  int traverse(visitproc visit, void* arg) const { return visit_ref(live_prompt, visit, arg); }
  void clear() { live_prompt = Ref(); }
};

template <>
const ClassSpec& class_spec<PromptCardObject>();

// A holder of a card rebuilt from an envelope, its live prompt a new
// `Prompt` over a copy of the card's prompt.
PromptCardObject prompt_card_holder_from_native(cards::PromptCard card);

void add_prompt_card_class(PyObject* module);

}  // namespace velk::python
