#include "python/binding/module.hpp"
#include "python/cards/card_kind_class.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/cards/prompt_reference_class.hpp"
#include "python/errors/error_registration.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// `cards` and its children `agent`, `data`, `model` and `prompt`; the card
// classes are added to them as the card layer grows.
void register_cards_modules(PyObject* top) {
  Ref cards = new_module("cards");
  add_card_ref_class(cards.get());
  add_card_kind_class(cards.get());
  Ref agent = new_module("agent");
  register_error_classes(agent.get());
  Ref data = new_module("data");
  register_error_classes(data.get());
  Ref model = new_module("model");
  register_error_classes(model.get());
  // The same names and class objects as velk.prompt; the prompt card
  // classes follow them.
  Ref prompt = new_module("prompt");
  register_prompt_module(prompt.get());
  add_prompt_reference_class(prompt.get());
  add_submodule(cards.get(), agent);
  add_submodule(cards.get(), data);
  add_submodule(cards.get(), model);
  add_submodule(cards.get(), prompt);
  add_submodule(top, cards);
}

}  // namespace velk::python
