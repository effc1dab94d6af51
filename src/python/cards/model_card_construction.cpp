#include "python/cards/model_card_construction.hpp"

#include <optional>
#include <string>
#include <utility>

#include "base/id/uuid.hpp"
#include "cards/holder_rules.hpp"
#include "loader/holder_defaults.hpp"
#include "python/agent/agent_arguments.hpp"
#include "python/binding/arguments.hpp"
#include "python/cards/model_card_detection.hpp"
#include "python/model/model_card_metadata_class.hpp"
#include "python/model/model_interface_dispatch.hpp"

namespace velk::python {
namespace {

cards::ModelCardMetadata metadata_argument(PyObject* metadata) {
  if (metadata == nullptr || metadata == Py_None) return {};
  return extract_argument<const cards::ModelCardMetadata&>(metadata, "metadata").value();
}

}  // namespace

void check_model_card_metadata(const spec::LabelMap& labels, const cards::AnnotationMap& annotations) {
  cards::check_holder_metadata(cards::CardHolder::Model, labels, annotations);
}

ModelCardObject make_model_card(PyObject* model_or_interface, PyObject* space, PyObject* name, PyObject* version,
                                PyObject* uid, PyObject* labels, PyObject* annotations, PyObject* metadata) {
  std::optional<std::string> space_text = text_argument(space, "space");
  std::optional<std::string> name_text = text_argument(name, "name");
  std::optional<std::string> version_text = text_argument(version, "version");
  std::optional<std::string> uid_text = text_argument(uid, "uid");
  spec::LabelMap label_map = text_dict_argument(labels, "labels").value_or(spec::LabelMap{});
  cards::AnnotationMap annotation_map = text_dict_argument(annotations, "annotations").value_or(cards::AnnotationMap{});
  cards::ModelCardMetadata holder_metadata = metadata_argument(metadata);

  ModelArgument argument = classify_model_argument(model_or_interface, InterfaceClasses::refused);
  LiveModelInterface live = resolve_model_interface(std::move(argument), holder_metadata);
  holder_metadata.interface = live_model_interface_to_spec(live);
  check_model_card_metadata(label_map, annotation_map);
  loader::card_workspace_defaults(spec::CardKind::Model, space_text, label_map, annotation_map);

  ModelCardObject holder;
  holder.card.space = std::move(space_text).value_or("default");
  holder.card.name = std::move(name_text).value_or("model");
  holder.card.version = std::move(version_text).value_or("0.1.0");
  holder.card.uid = uid_text ? std::move(*uid_text) : id::Uuid::new_v7().hyphenated();
  holder.card.labels = std::move(label_map);
  holder.card.annotations = std::move(annotation_map);
  holder.card.metadata = std::move(holder_metadata);
  holder.interface = model_interface_to_python(std::move(live));
  cards::checked_model_spec(holder.card.metadata);
  return holder;
}

void attach_model_interface(ModelCardObject& holder, PyObject* value) {
  ModelArgument argument = classify_model_argument(value, InterfaceClasses::refused);
  LiveModelInterface live = resolve_model_interface(std::move(argument), holder.card.metadata);
  holder.card.metadata.interface = live_model_interface_to_spec(live);
  holder.interface = model_interface_to_python(std::move(live));
  cards::checked_model_spec(holder.card.metadata);
}

}  // namespace velk::python
