#include "python/cards/data_card_construction.hpp"

#include <map>
#include <utility>

#include "base/id/uuid.hpp"
#include "cards/holder_rules.hpp"
#include "loader/holder_defaults.hpp"
#include "python/agent/agent_arguments.hpp"
#include "python/binding/arguments.hpp"
#include "python/binding/type_name.hpp"
#include "python/cards/data_card_input.hpp"
#include "python/data/interface_dispatch.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/model_data/data_spec_check.hpp"

namespace velk::python {
namespace {

// The splits argument: labels to copies of the `Split` strategies, in
// ascending label order.
std::optional<std::map<std::string, spec::SplitStrategy>> split_entries(PyObject* splits) {
  if (splits == nullptr || splits == Py_None) return std::nullopt;
  const auto refuse = [](PyObject* object, std::string_view expected) {
    throw argument_error("splits",
                         PythonError::with_message(PyExc_TypeError, not_an_instance_message(object, expected)));
  };
  if (!PyDict_Check(splits)) refuse(splits, "PyDict");
  std::map<std::string, spec::SplitStrategy> entries;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  Py_ssize_t position = 0;
  while (PyDict_Next(splits, &position, &key, &value)) {
    if (!PyUnicode_Check(key)) refuse(key, "PyString");
    if (!PyObject_TypeCheck(value, type_object<spec::SplitStrategy>())) refuse(value, "Split");
    entries.insert_or_assign(std::string(utf8_view(key)), SharedBorrow<spec::SplitStrategy>(value).value());
  }
  return entries;
}

spec::VelkError short_name_error(std::string message, std::string_view field, std::string_view value) {
  Json details = Json::object();
  details["field"] = std::string(field);
  details["value"] = std::string(value);
  details["reason"] = std::string(spec::identifier_error_text(spec::IdentifierErrorKind::InvalidToken));
  return spec::VelkError(spec::VelkErrorKind::DataValidation, std::move(message), std::move(details));
}

void apply_splits_and_targets(DataCardMetadata& metadata,
                              const std::optional<std::map<std::string, spec::SplitStrategy>>& splits,
                              const std::optional<std::vector<std::string>>& target_columns) {
  spec::SplitMap split_map;
  for (const auto& [label, strategy] : splits.value_or(std::map<std::string, spec::SplitStrategy>{})) {
    if (!spec::is_valid_identifier(label, spec::kShortNameMinLength)) {
      throw short_name_error("invalid DataCard split label", "splits", label);
    }
    split_map.insert_or_assign(label, spec::DataSplit{label, strategy});
  }
  std::vector<std::string> targets = target_columns.value_or(std::vector<std::string>{});
  for (const std::string& column : targets) {
    if (!spec::is_valid_identifier(column, spec::kShortNameMinLength)) {
      throw short_name_error("invalid DataCard target column", "target_columns", column);
    }
  }
  metadata.splits = std::move(split_map);
  metadata.target_columns = std::move(targets);
  spec::check_card_split_columns(data_spec_from_holder_metadata(metadata));
}

// The record of a holder given no metadata: the Custom interface record with
// empty texts, the all-zero digest, nothing else.
DataCardMetadata empty_holder_metadata() {
  DataCardMetadata metadata;
  metadata.interface = spec::data_interface::CustomDataMeta{};
  metadata.stats.sha256 = std::string(64, '0');
  return metadata;
}

}  // namespace

DataCardObject make_data_card(PyObject* data, std::optional<std::string> space, std::optional<std::string> name,
                              std::optional<std::string> version, std::optional<std::string> uid, PyObject* labels,
                              PyObject* annotations, PyObject* metadata, PyObject* splits, PyObject* target_columns) {
  std::optional<spec::LabelMap> label_map = text_dict_argument(labels, "labels");
  std::optional<cards::AnnotationMap> annotation_map = text_dict_argument(annotations, "annotations");
  auto given_metadata = extract_argument<const DataCardMetadata*>(metadata, "metadata");
  std::optional<std::map<std::string, spec::SplitStrategy>> split_map = split_entries(splits);
  std::optional<std::vector<std::string>> target_list =
      extract_argument<std::optional<std::vector<std::string>>>(target_columns, "target_columns");

  DataCardObject holder;
  holder.metadata = given_metadata ? given_metadata->value() : empty_holder_metadata();
  ResolvedDataInterface resolved = resolve_data_card_interface(classify_data_card_input(data, false), holder.metadata);
  if (resolved.interface) refresh_holder_metadata(holder.metadata, *resolved.interface);
  if (resolved.artifact) holder.metadata.card_refs.push_back(*resolved.artifact);
  if (split_map || target_list) apply_splits_and_targets(holder.metadata, split_map, target_list);

  holder.labels = label_map.value_or(spec::LabelMap{});
  holder.annotations = annotation_map.value_or(cards::AnnotationMap{});
  cards::check_holder_metadata(cards::CardHolder::Data, holder.labels, holder.annotations);
  loader::card_workspace_defaults(spec::CardKind::Data, space, holder.labels, holder.annotations);

  holder.space = std::move(space).value_or("default");
  holder.name = std::move(name).value_or("data");
  holder.version = std::move(version).value_or("0.1.0");
  holder.uid = uid ? std::move(*uid) : id::Uuid::new_v7().hyphenated();
  if (resolved.interface) holder.interface = data_interface_to_python(std::move(*resolved.interface));
  return holder;
}

}  // namespace velk::python
