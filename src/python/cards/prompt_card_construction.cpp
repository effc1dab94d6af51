#include "python/cards/prompt_card_construction.hpp"

#include <optional>
#include <string>
#include <utility>

#include "base/id/uuid.hpp"
#include "cards/holder_rules.hpp"
#include "loader/holder_defaults.hpp"
#include "python/agent/agent_arguments.hpp"
#include "python/cards/native_prompt_conversion.hpp"
#include "python/cards/prompt_card_metadata_class.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/prompt/prompt_hand_over.hpp"

namespace velk::python {

PromptCardObject make_prompt_card(PyObject* prompt, PyObject* space, PyObject* name, PyObject* version, PyObject* uid,
                                  PyObject* labels, PyObject* annotations, PyObject* metadata,
                                  PyObject* model_settings) {
  std::optional<std::string> space_text = text_argument(space, "space");
  std::optional<std::string> name_text = text_argument(name, "name");
  std::optional<std::string> version_text = text_argument(version, "version");
  std::optional<std::string> uid_text = text_argument(uid, "uid");
  spec::LabelMap label_map = text_dict_argument(labels, "labels").value_or(spec::LabelMap{});
  cards::AnnotationMap annotation_map = text_dict_argument(annotations, "annotations").value_or(cards::AnnotationMap{});
  // Only its class is checked: the card's prompt comes from `prompt`.
  extract_argument<const PromptCardMetadataObject*>(metadata, "metadata");

  cards::PromptCard card;
  card.prompt = apply_model_settings(native_prompt_from_python(prompt), model_settings);
  const bool settings_given = model_settings != nullptr && model_settings != Py_None;
  Ref live_prompt = settings_given ? converting_python_errors([&] { return prompt_into_python(card.prompt); })
                                   : copy_python_prompt(prompt);

  cards::check_holder_metadata(cards::CardHolder::Prompt, label_map, annotation_map);
  loader::card_workspace_defaults(spec::CardKind::Prompt, space_text, label_map, annotation_map);

  card.space = std::move(space_text).value_or("default");
  card.name = std::move(name_text).value_or("prompt");
  card.version = std::move(version_text).value_or("0.1.0");
  card.uid = uid_text ? std::move(*uid_text) : id::Uuid::new_v7().hyphenated();
  card.labels = std::move(label_map);
  card.annotations = std::move(annotation_map);
  return PromptCardObject{std::move(card), std::move(live_prompt)};
}

}  // namespace velk::python
