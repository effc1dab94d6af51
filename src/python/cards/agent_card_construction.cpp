#include "python/cards/agent_card_construction.hpp"

#include <optional>
#include <string>
#include <utility>

#include "base/id/uuid.hpp"
#include "cards/holder_rules.hpp"
#include "loader/holder_defaults.hpp"
#include "python/agent/agent_arguments.hpp"
#include "python/binding/type_name.hpp"
#include "python/cards/prompt_reference_class.hpp"
#include "python/route/execution_route_from_python.hpp"

namespace velk::python {
namespace {

// The route argument is only checked to be a dict here; it is read later.
PyObject* agent_card_route_argument(PyObject* object) {
  try {
    if (!PyDict_Check(object)) throw_not_an_instance(object, "dict");
  } catch (const PythonError& error) {
    throw argument_error("execution_route", error);
  }
  return object;
}

}  // namespace

AgentCardObject make_agent_card(const PromptReferenceObject& prompt, PyObject* execution_route, PyObject* space,
                                PyObject* name, PyObject* version, PyObject* uid, PyObject* labels,
                                PyObject* annotations) {
  // A PromptReference never changes, so its slot is copied right away.
  AgentPromptSlot prompt_slot = prompt.slot;
  PyObject* route = agent_card_route_argument(execution_route);
  std::optional<std::string> space_text = text_argument(space, "space");
  std::optional<std::string> name_text = text_argument(name, "name");
  std::optional<std::string> version_text = text_argument(version, "version");
  std::optional<std::string> uid_text = text_argument(uid, "uid");
  spec::LabelMap label_map = text_dict_argument(labels, "labels").value_or(spec::LabelMap{});
  cards::AnnotationMap annotation_map = text_dict_argument(annotations, "annotations").value_or(cards::AnnotationMap{});

  cards::check_holder_metadata(cards::CardHolder::Agent, label_map, annotation_map);
  loader::card_workspace_defaults(spec::CardKind::Agent, space_text, label_map, annotation_map);

  cards::AgentCard card;
  card.spec.prompt = std::move(prompt_slot);
  card.spec.execution_route = execution_route_from_python(route, "execution_route");
  card.space = std::move(space_text).value_or("default");
  card.name = std::move(name_text).value_or("agent");
  card.version = std::move(version_text).value_or("0.1.0");
  card.uid = uid_text ? std::move(*uid_text) : id::Uuid::new_v7().hyphenated();
  card.labels = std::move(label_map);
  card.annotations = std::move(annotation_map);

  cards::validate_card_metadata(card);
  return agent_card_holder_from_native(std::move(card));
}

}  // namespace velk::python
