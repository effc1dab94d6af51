#pragma once

// The Python class `AgentCard` of velk.cards.agent: one native Agent card
// with typed Python views over it, and the two Python objects kept beside
// it (the prompt slot as a `PromptReference`, and the registered Prompt
// card the hydrated state attaches).

#include <Python.h>

#include "cards/agent_card_envelope.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

struct AgentCardObject {
  cards::AgentCard card;
  // Made from a copy of the card's prompt slot; empty only after the cycle
  // collector cleared the instance.
  Ref prompt_reference;
  // The hydrated state's Prompt card; empty until it attaches one.
  Ref hydrated_prompt_card;

  int traverse(visitproc visit, void* arg) const {
    if (const int status = visit_ref(prompt_reference, visit, arg); status != 0) return status;
    return visit_ref(hydrated_prompt_card, visit, arg);
  }
  void clear() {
    prompt_reference = Ref();
    hydrated_prompt_card = Ref();
  }
};

template <>
const ClassSpec& class_spec<AgentCardObject>();

// The holder of a native card: a new `PromptReference`
// over a copy of its prompt slot, no hydrated Prompt card. A Python failure
// making the reference is thrown as the VelkError it stands for.
AgentCardObject agent_card_holder_from_native(cards::AgentCard card);

// A new `AgentCard` object owning the holder.
Ref agent_card_into_python(AgentCardObject holder);

void add_agent_card_class(PyObject* module);

}  // namespace velk::python
