#include "python/state/state_overrides.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "client/state/state_lookups.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/type_name.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/model/interface_error_mapping.hpp"
#include "python/registry/call_options_classes.hpp"
#include "python/state/hydration_errors.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::python {
namespace {

struct MappingItem {
  std::string alias;
  Ref value;
};

std::vector<MappingItem> mapping_items(PyObject* mapping) {
  try {
    std::vector<MappingItem> items;
    Ref pairs = call_method_with(mapping, "items", {});
    Ref iterator = Ref::checked(PyObject_GetIter(pairs.get()));
    while (Ref item = Ref::steal(PyIter_Next(iterator.get()))) {
      if (!PyTuple_Check(item.get())) throw_not_an_instance(item.get(), "PyTuple");
      if (PyTuple_Size(item.get()) < 2) throw_type_error("expected a tuple of length 2");
      PyObject* alias = PyTuple_GetItem(item.get(), 0);
      if (!PyUnicode_Check(alias)) throw_not_an_instance(alias, "PyString");
      items.push_back({std::string(utf8_view(alias)), Ref::borrow(PyTuple_GetItem(item.get(), 1))});
    }
    if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
    return items;
  } catch (const PythonError& error) {
    throw interface_error_from_pyerr(error);
  }
}

spec::VelkError overrides_error(std::string_view message, const std::string& alias, const spec::CardRef& card_ref,
                                std::string_view reason) {
  Json details = Json::object();
  details["alias"] = alias;
  details["card_ref"] = spec::card_ref_to_json_value(card_ref);
  details["stage"] = "interface";
  details["reason"] = reason;
  return spec::VelkError(spec::VelkErrorKind::SdkRuntimeHydrationFailed, std::string(message), std::move(details));
}

// The card key of a loader alias, which must name a Data or Model card.
client::ResolvedCard require_model_or_data(const client::HydratedStateIndex& index, const std::string& alias) {
  const client::ResolvedCard card = client::resolve_state_card(index, alias);
  const spec::CardKind kind = card.card_ref.kind;
  if (kind != spec::CardKind::Data && kind != spec::CardKind::Model) {
    Json details = Json::object();
    details["alias"] = alias;
    details["card_ref"] = spec::card_ref_to_json_value(card.card_ref);
    details["expected_kind"] = "Model|Data";
    details["actual_kind"] = spec::card_kind_name(kind);
    throw spec::VelkError(spec::VelkErrorKind::SdkCardKindMismatch,
                          "loader alias `" + alias + "` must select Model or Data", std::move(details));
  }
  return card;
}

void read_interfaces(const client::HydratedStateIndex& index, PyObject* mapping, StateOverrides& overrides) {
  for (MappingItem& item : mapping_items(mapping)) {
    const client::ResolvedCard card = require_model_or_data(index, item.alias);
    auto [entry, inserted] = overrides.interfaces.try_emplace(card.key, item.value);
    if (!inserted && entry->second.get() != item.value.get()) {
      throw overrides_error("conflicting interface overrides for one Card", item.alias, card.card_ref,
                            "aliases resolving to one Card must use the identical interface object");
    }
  }
}

// The loader options as a dict; none when the object's conversion failed
// or gave no dict.
std::optional<Ref> loader_options_dict(PyObject* value) {
  try {
    Ref dict;
    if (PyObject_TypeCheck(value, type_object<ModelLoadArgsObject>()) ||
        PyObject_TypeCheck(value, type_object<DataLoadArgsObject>())) {
      dict = call_method_with(value, "to_dict", {});
    } else {
      dict = Ref::checked(PyObject_CallFunctionObjArgs(reinterpret_cast<PyObject*>(&PyDict_Type), value, nullptr));
    }
    if (!PyDict_Check(dict.get())) return std::nullopt;
    return dict;
  } catch (const PythonError&) {
    return std::nullopt;
  }
}

bool same_json(const Json& left, const Json& right);

bool same_members(const Json& left, const Json& right) {
  if (left.size() != right.size()) return false;
  for (const auto& [name, value] : left.items()) {
    const auto other = right.find(name);
    if (other == right.end() || !same_json(value, *other)) return false;
  }
  return true;
}

// JSON equality with object members in any order, where an integer never
// equals a float.
bool same_json(const Json& left, const Json& right) {
  const bool left_float = left.is_number_float();
  if (left_float != right.is_number_float()) return false;
  if (left.is_object() && right.is_object()) return same_members(left, right);
  if (left.is_array() && right.is_array()) {
    if (left.size() != right.size()) return false;
    for (std::size_t index = 0; index < left.size(); ++index) {
      if (!same_json(left[index], right[index])) return false;
    }
    return true;
  }
  return left == right;
}

void read_load_kwargs(const client::HydratedStateIndex& index, PyObject* mapping, StateOverrides& overrides) {
  for (MappingItem& item : mapping_items(mapping)) {
    const client::ResolvedCard card = require_model_or_data(index, item.alias);
    PyObject* value = item.value.get();
    std::optional<Ref> dict;
    if (PyDict_Check(value)) {
      dict = item.value;
    } else if (PyObject_TypeCheck(value, type_object<ModelLoadArgsObject>()) ||
               PyObject_TypeCheck(value, type_object<DataLoadArgsObject>()) || is_mapping(value)) {
      dict = loader_options_dict(value);
      if (!dict) throw card_hydration_error(index, card.key, "interface", "loader kwargs conversion failed");
    } else {
      throw overrides_error("unsupported loader kwargs value", item.alias, card.card_ref,
                            "loader kwargs must be a dict, ModelLoadArgs, DataLoadArgs, or Mapping");
    }
    Json options;
    try {
      options = py_to_json_value(dict->get());
    } catch (const PythonError& error) {
      throw interface_error_from_pyerr(error);
    }
    auto [entry, inserted] = overrides.load_kwargs.try_emplace(card.key, options);
    if (!inserted && !same_json(entry->second, options)) {
      throw overrides_error("conflicting loader kwargs for one Card", item.alias, card.card_ref,
                            "aliases resolving to one Card must use equivalent loader kwargs");
    }
  }
}

void read_trusted_hashes(const client::HydratedStateIndex& index, PyObject* mapping, StateOverrides& overrides) {
  for (MappingItem& item : mapping_items(mapping)) {
    const client::ResolvedCard card = require_model_or_data(index, item.alias);
    if (!PyUnicode_Check(item.value.get())) {
      throw card_hydration_error(index, card.key, "artifact_trust", "trusted artifact manifest hash must be a string");
    }
    std::string text;
    try {
      text = std::string(utf8_view(item.value.get()));
    } catch (const PythonError&) {
      throw card_hydration_error(index, card.key, "artifact_trust", "trusted artifact manifest hash must be a string");
    }
    auto [entry, inserted] = overrides.trusted_hashes.try_emplace(card.key, text);
    if (!inserted && entry->second != text) {
      throw card_hydration_error(index, card.key, "artifact_trust",
                                 "aliases resolving to one Card must use the identical trusted artifact manifest hash");
    }
  }
}

}  // namespace

bool is_mapping(PyObject* object) {
  static PyObject* mapping = [] {
    Ref module = Ref::checked(PyImport_ImportModule("collections.abc"));
    return Ref::checked(PyObject_GetAttrString(module.get(), "Mapping")).release();
  }();
  const int result = PyObject_IsInstance(object, mapping);
  if (result < 0) PythonError::throw_pending();
  return result == 1;
}

StateOverrides read_state_overrides(const client::HydratedStateIndex& index, PyObject* interfaces,
                                    PyObject* load_kwargs, PyObject* trusted_hashes) {
  StateOverrides overrides;
  if (interfaces != nullptr) read_interfaces(index, interfaces, overrides);
  if (load_kwargs != nullptr) read_load_kwargs(index, load_kwargs, overrides);
  if (trusted_hashes != nullptr) read_trusted_hashes(index, trusted_hashes, overrides);
  return overrides;
}

}  // namespace velk::python
