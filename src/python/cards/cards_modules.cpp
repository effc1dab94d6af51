#include "python/binding/module.hpp"
#include "python/cards/agent_card_class.hpp"
#include "python/cards/card_kind_class.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/cards/data_card_class.hpp"
#include "python/cards/model_card_class.hpp"
#include "python/cards/prompt_card_class.hpp"
#include "python/cards/prompt_card_metadata_class.hpp"
#include "python/cards/prompt_reference_class.hpp"
#include "python/data/data_card_metadata_class.hpp"
#include "python/data/data_classes.hpp"
#include "python/errors/error_registration.hpp"
#include "python/model/model_card_metadata_class.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_signature_class.hpp"
#include "python/model/sample_input_class.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// `cards` and its children `agent`, `data`, `model` and `prompt`; the card
// classes are added to them as the card layer grows. `AgentCard` is one
// class object in `cards.agent` and `cards`.
void register_cards_modules(PyObject* top) {
  Ref cards = new_module("cards");
  Ref agent = new_module("agent");
  Ref data = new_module("data");
  Ref model = new_module("model");
  Ref prompt = new_module("prompt");
  add_card_ref_class(cards.get());
  add_card_kind_class(cards.get());
  register_error_classes(agent.get());
  add_agent_card_class(agent.get());
  add_agent_card_class(cards.get());
  register_error_classes(data.get());
  // The classes of velk.data, then the Data card's own.
  register_data_classes(data.get());
  // The Data card holder, then its metadata.
  add_data_card_class(data.get());
  add_data_card_metadata_class(data.get());
  register_error_classes(model.get());
  // The classes of velk.model: the interfaces, then the model's value
  // classes, then the Model card's own.
  register_model_classes(model.get());
  add_model_signature_class(model.get());
  add_sample_input_class(model.get());
  add_model_card_class(model.get());
  add_model_card_metadata_class(model.get());
  // The same names and class objects as velk.prompt; the prompt card
  // classes follow them.
  register_prompt_module(prompt.get());
  add_prompt_reference_class(prompt.get());
  // The Prompt card holder and its metadata.
  add_prompt_card_class(prompt.get());
  add_prompt_card_metadata_class(prompt.get());
  add_submodule(cards.get(), data);
  add_submodule(cards.get(), model);
  add_submodule(cards.get(), prompt);
  add_submodule(cards.get(), agent);
  add_submodule(top, cards);
}

}  // namespace velk::python
