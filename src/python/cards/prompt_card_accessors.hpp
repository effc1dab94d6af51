#pragma once

// The attributes of `PromptCard`: getters hand out new objects (but the
// live prompt, when one is held), setters replace one field whole and leave
// the holder as it was when they refuse.

#include <Python.h>

#include <string>

#include "python/binding/ref.hpp"
#include "python/cards/holder_identity_properties.hpp"
#include "python/cards/prompt_card_class.hpp"

namespace velk::python {

// The live prompt when one is held, else a new `Prompt` over a copy of the
// card's prompt (not kept, so each read gives another object).
Ref prompt_card_prompt(const PromptCardObject& holder);
// A `Prompt` (else VelkError VELK_DATA_400_VALIDATION "PromptCard requires
// a velk.prompt.Prompt"): its copy becomes the card's prompt as it is (no
// settings applied) and another copy the live prompt.
void set_prompt_card_prompt(PromptCardObject& holder, PyObject* value);

// The typed settings of the prompt's request, None for request kinds
// without generation settings.
Ref prompt_card_model_settings(const PromptCardObject& holder);

// Space, name, version, uid, labels and annotations, refused by the
// PromptCard rules.
using PromptCardIdentity =
    HolderIdentityProperties<PromptCardObject, &PromptCardObject::card, cards::CardHolder::Prompt>;

// A new `PromptCardMetadata` over a copy of the card's prompt.
Ref prompt_card_metadata(const PromptCardObject& holder);
// A `PromptCardMetadata` (else the TypeError naming `value`): a copy of its
// prompt becomes the card's prompt, and the live prompt is dropped.
void set_prompt_card_metadata(PromptCardObject& holder, PyObject* value);

// PromptCard(name="…", version="…", provider=<debug form>, model="…").
std::string prompt_card_repr(const PromptCardObject& holder);

}  // namespace velk::python
