#include "python/agent/agent_card_methods.hpp"

#include <utility>

#include "agent/card/agent_card_documents.hpp"
#include "agent/card/agent_card_projection.hpp"
#include "agent/card/agent_from_card.hpp"
#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "python/agent/agent_prompt_slot.hpp"
#include "python/binding/python_error.hpp"
#include "python/errors/boundary_errors.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {

std::string agent_card_json(const agent::Agent& agent) {
  const cards::AgentCard card = agent::project_agent_card(agent);
  try {
    return agent::write_agent_card_json(card);
  } catch (const WriteError& failure) {
    throw agent_python_json_error(failure.what());
  } catch (const json::ValueTooDeepError& failure) {
    throw agent_python_json_error(failure.what());
  }
}

Ref agent_card_object(const agent::Agent& agent) {
  const std::string json = agent_card_json(agent);
  return converting_python_errors([&] {
    Ref module = Ref::checked(PyImport_ImportModule("velk._velk.cards.agent"));
    Ref card_class = Ref::checked(PyObject_GetAttrString(module.get(), "AgentCard"));
    Ref from_draft = Ref::checked(PyObject_GetAttrString(card_class.get(), "_from_draft_json"));
    Ref text = to_python(json);
    return Ref::checked(PyObject_CallFunctionObjArgs(from_draft.get(), text.get(), nullptr));
  });
}

agent::Agent agent_from_card_json(std::string_view data) {
  return agent::agent_from_card(agent::read_agent_card_json(data), &resolve_prompt_slot);
}

agent::Agent agent_from_card_file(const FileSystemPath& path) {
  return agent::agent_from_card(agent::read_agent_card_yaml_file(path.path), &resolve_prompt_slot);
}

}  // namespace velk::python
