#include "python/cards/data_card_hydration.hpp"

#include <string>
#include <utility>

#include "base/record/record.hpp"
#include "python/binding/python_error.hpp"
#include "python/cards/data_card_input.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/data/interface_dispatch.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/interface_metadata.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {
namespace {

spec::VelkError hydration_error(std::string message, Json details = Json()) {
  return spec::VelkError(spec::VelkErrorKind::DataValidation, std::move(message), std::move(details));
}

// A manifest path with repeated and trailing separators and "." components
// after the first taken out, so that two spellings of one path compare
// equal.
std::string normalized_path(const std::string& path) {
  std::string normalized;
  std::size_t start = 0;
  bool first = true;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string component = path.substr(start, end - start);
    if (first || (!component.empty() && component != ".")) {
      if (!first) normalized += '/';
      normalized += component;
      first = false;
    }
    start = end + 1;
  }
  return normalized;
}

// The record's options as compared: the meta record without the framework
// version, a manifest path normalized.
Json compared_options(const spec::DataInterface& record) {
  Json value = record::write_value(record);
  Json& meta = value["meta"];
  meta.erase("framework_version");
  if (auto manifest = meta.find("manifest_ref"); manifest != meta.end() && manifest->is_string()) {
    *manifest = normalized_path(manifest->get<std::string>());
  }
  return value;
}

// A new interface of the persisted kind's class, given the persisted
// options (the framework version and absent members left out) and no data.
Ref rebuilt_interface(const spec::DataInterface& persisted) {
  const std::string kind(spec::data_interface_kind(persisted));
  if (kind == "Custom") {
    throw hydration_error(
        "custom Python DataInterface cannot be rebuilt from JSON without a class; pass interface=YourInterface to "
        "DataCard.model_validate_json or cards.get");
  }
  Ref type = builtin_interface_class(kind);
  if (!type) throw unknown_data_type_error("unknown DataCard interface kind: " + kind);
  const Json meta = record::write_value(persisted)["meta"];
  Ref interface = converting_python_errors([&] {
    Ref keywords = Ref::checked(PyDict_New());
    for (const auto& [name, option] : meta.items()) {
      if (name == "framework_version" || option.is_null()) continue;
      Ref value = json_value_into_python(option);
      if (PyDict_SetItemString(keywords.get(), name.c_str(), value.get()) < 0) PythonError::throw_pending();
    }
    Ref no_arguments = Ref::checked(PyTuple_New(0));
    return Ref::checked(PyObject_Call(type.get(), no_arguments.get(), keywords.get()));
  });
  extract_data_interface(interface.get());
  return interface;
}

Ref supplied_interface(const DataCardObject& holder, PyObject* interface) {
  ResolvedDataInterface resolved =
      resolve_data_card_interface(classify_data_card_input(interface, true), holder.metadata);
  if (resolved.artifact) throw hydration_error("DataCard hydration interface must be a local DataInterface");
  if (!resolved.interface) throw hydration_error("DataCard hydration interface is required");
  const spec::DataInterface derived = live_data_interface_to_spec(*resolved.interface);
  const std::string_view persisted_kind = spec::data_interface_kind(holder.metadata.interface);
  const std::string_view supplied_kind = spec::data_interface_kind(derived);
  const bool both_custom = persisted_kind == "Custom" && supplied_kind == "Custom";
  if (!both_custom && compared_options(derived) != compared_options(holder.metadata.interface)) {
    Json details = Json::object();
    details["persisted_interface"] = std::string(persisted_kind);
    details["supplied_interface"] = std::string(supplied_kind);
    throw hydration_error("DataCard hydration interface does not match persisted interface metadata",
                          std::move(details));
  }
  return data_interface_to_python(std::move(*resolved.interface));
}

}  // namespace

void hydrate_data_card(DataCardObject& holder, PyObject* interface) {
  const bool supplied = interface != nullptr && interface != Py_None;
  holder.interface = supplied ? supplied_interface(holder, interface) : rebuilt_interface(holder.metadata.interface);
}

}  // namespace velk::python
