#include "python/agent/agent_prompt_slot.hpp"

#include "python/agent/agent_argument_errors.hpp"

namespace velk::python {

spec::PromptSpec resolve_prompt_slot(const AgentPromptSlot& slot) {
  if (const auto* prompt = std::get_if<spec::PromptSpec>(&slot.form)) return *prompt;
  if (const spec::CardRef* card = spec::named_card(slot)) throw prompt_card_not_found_error(*card);
  throw unresolved_prompt_path_error();
}

}  // namespace velk::python
