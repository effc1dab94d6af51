#include "agent_card_holder_probe.hpp"

#include <string>
#include <utility>

#include "cards/envelope_readers.hpp"
#include "python/binding/binding.hpp"
#include "python/cards/agent_card_class.hpp"

namespace velk::boundary_probe {
namespace {

// An AgentCard (of this probe's own copy of the class) from a draft
// envelope's JSON text, holding `prompt_card` in its hydrated slot.
python::Ref holder_probe_hydrated(std::string json_string, python::Ref prompt_card) {
  cards::AgentCardParts parts = cards::validate_agent_card_envelope(cards::read_card_envelope_json(json_string));
  python::AgentCardObject holder =
      python::agent_card_holder_from_native(cards::agent_card_from_parts(std::move(parts)));
  holder.hydrated_prompt_card = std::move(prompt_card);
  return python::agent_card_into_python(std::move(holder));
}

// Runs the class's cycle-collector clear on an AgentCard, as the collector
// does on an unreachable cycle, and returns it.
python::Ref holder_probe_cleared(python::Ref card) {
  python::SharedBorrow<python::AgentCardObject>{card.get()};
  auto clear = reinterpret_cast<inquiry>(PyType_GetSlot(Py_TYPE(card.get()), Py_tp_clear));
  if (clear(card.get()) != 0) python::PythonError::throw_pending();
  return card;
}

}  // namespace

void add_agent_card_holder_probe(PyObject* module) {
  static const python::MethodEntry entries[] = {
      python::function<"agent_card_hydrated(json_string, prompt_card)", &holder_probe_hydrated>(
          "An AgentCard from draft JSON with its hydrated Prompt card attached."),
      python::function<"agent_card_cleared(card)", &holder_probe_cleared>("Clears an AgentCard's Python objects."),
  };
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe
