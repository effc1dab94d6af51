#include <optional>
#include <string>

#include "loader/metadata_dict.hpp"
#include "loader/workspace_config.hpp"
#include "python/binding/binding.hpp"
#include "python/binding/module.hpp"
#include "python/binding/type_name.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/errors/error_registration.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

namespace {

// The `metadata` argument of apply_defaults: a dict or an instance of a dict
// subclass.
struct MetadataDict {
  Ref dict;
};

}  // namespace

template <>
struct FromPython<MetadataDict> {
  static constexpr std::string_view python_type = "dict[str, Any]";
  static MetadataDict convert(PyObject* object) {
    if (!PyDict_Check(object)) throw_not_an_instance(object, "dict");
    return MetadataDict{Ref::borrow(object)};
  }
};

namespace {

using loader::MetadataDefaults;
using loader::VelkConfig;

VelkConfig load_velk_config(std::optional<FileSystemPath> path) {
  if (path) return loader::load_workspace_config(path->path);
  return loader::load_workspace_config(std::nullopt);
}

// A kind given as its name, or as an object whose `name` is its name.
std::string metadata_kind_text(PyObject* kind) {
  if (PyUnicode_Check(kind)) return FromPython<std::string>::convert(kind);
  Ref name = get_attribute(kind, "name");
  if (!PyUnicode_Check(name.get())) throw_not_an_instance(name.get(), "str");
  return FromPython<std::string>::convert(name.get());
}

bool metadata_dict_has_name(PyObject* dict) {
  Ref key = to_python(std::string_view("name"));
  PyObject* found = PyDict_GetItemWithError(dict, key.get());
  if (found == nullptr && PyErr_Occurred() != nullptr) PyErr_Clear();
  return found != nullptr;
}

// Completes the dict with the workspace defaults for the kind. Python errors
// met on the way become platform errors; the dict changes only once every
// check has passed.
void apply_config_defaults(const VelkConfig& config, MetadataDict metadata, Ref kind) {
  PyObject* dict = metadata.dict.get();
  try {
    const spec::CardKind card_kind = loader::metadata_dict_kind(metadata_kind_text(kind.get()));
    if (!metadata_dict_has_name(dict))
      throw loader::metadata_dict_error("metadata dict is missing required key `name`");
    const Json write_back = loader::metadata_dict_defaults(config, py_dict_to_json_map(dict), card_kind);
    for (const auto& [key, value] : write_back.items()) {
      Ref stored = json_value_into_python(value);
      if (PyDict_SetItemString(dict, key.c_str(), stored.get()) != 0) PythonError::throw_pending();
    }
  } catch (const PythonError& error) {
    throw velk_error_from_python(error);
  }
}

MetadataDefaults config_defaults(const VelkConfig& config) { return config.defaults; }

std::string velk_config_repr(const VelkConfig& config) {
  std::string text = "VelkConfig(space='";
  if (config.defaults.space) text += config.defaults.space->text();
  text += "', kinds=[";
  bool first = true;
  for (const auto& [kind, table] : config.kind) {
    if (!first) text += ", ";
    first = false;
    text += '"';
    text += spec::card_kind_name(kind);
    text += '"';
  }
  return text + "])";
}

std::optional<std::string> defaults_space(const MetadataDefaults& defaults) {
  if (!defaults.space) return std::nullopt;
  return defaults.space->text();
}

// A new dict in ascending key order.
Ref text_map_to_dict(const std::map<std::string, std::string>& map) {
  Json object = Json::object();
  for (const auto& [key, value] : map) object[key] = value;
  return json_value_into_python(object);
}

Ref defaults_labels(const MetadataDefaults& defaults) { return text_map_to_dict(defaults.labels); }
Ref defaults_annotations(const MetadataDefaults& defaults) { return text_map_to_dict(defaults.annotations); }

}  // namespace

template <>
const ClassSpec& class_spec<VelkConfig>() {
  static const ClassSpec spec =
      ClassBuilder<VelkConfig>("VelkConfig", "velk.config", "Python-visible wrapper around `VelkConfig`.")
          .class_method<"load(path=None)", &load_velk_config>("Load `velk.toml`.")
          .method<"apply_defaults(metadata, kind: object)", &apply_config_defaults>(
              "Apply defaults to a metadata dict in-place, dispatched on kind.")
          .getter<&config_defaults>("defaults", "Return the workspace `[defaults]` table as typed values.")
          .repr<&velk_config_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<MetadataDefaults>() {
  static const ClassSpec spec =
      ClassBuilder<MetadataDefaults>(
          "ConfigDefaults", "velk.config",
          "Python-visible read-only view of the workspace `[defaults]` table.\n\n"
          "A class of its own, so that the configuration record itself carries no Python methods.")
          .getter<&defaults_space>("space", "Return the default `metadata.space`, or `None` when unset.")
          .getter<&defaults_labels, "dict[str, str]">("labels",
                                                      "Return the default labels merged into `metadata.labels`.")
          .getter<&defaults_annotations, "dict[str, str]">(
              "annotations", "Return the default annotations merged into `metadata.annotations`.")
          .build();
  return spec;
}

// The configuration classes join the exception classes with the project
// configuration layer.
void register_config_module(PyObject* top) {
  Ref config = new_module("config");
  register_error_classes(config.get());
  add_class<VelkConfig>(config.get());
  add_class<MetadataDefaults>(config.get());
  add_submodule(top, config);
  insert_into_sys_modules("velk.config", config);
}

}  // namespace velk::python
