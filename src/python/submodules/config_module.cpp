#include <optional>
#include <string>

#include "loader/workspace_config.hpp"
#include "python/binding/binding.hpp"
#include "python/binding/module.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/convert/json_to_py.hpp"
#include "python/errors/error_registration.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

namespace {

using loader::MetadataDefaults;
using loader::VelkConfig;

VelkConfig load_velk_config(std::optional<FileSystemPath> path) {
  if (path) return loader::load_workspace_config(path->path);
  return loader::load_workspace_config(std::nullopt);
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
  return json_value_to_py(object);
}

Ref defaults_labels(const MetadataDefaults& defaults) { return text_map_to_dict(defaults.labels); }
Ref defaults_annotations(const MetadataDefaults& defaults) { return text_map_to_dict(defaults.annotations); }

}  // namespace

template <>
const ClassSpec& class_spec<VelkConfig>() {
  static const ClassSpec spec = ClassBuilder<VelkConfig>("VelkConfig", "velk.config",
                                                         "Python-visible wrapper around `VelkConfig`.")
                                    .class_method<"load(path=None)", &load_velk_config>("Load `velk.toml`.")
                                    .getter<&config_defaults>("defaults",
                                                              "Return the workspace `[defaults]` table as typed values.")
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
          .getter<&defaults_labels>("labels", "Return the default labels merged into `metadata.labels`.")
          .getter<&defaults_annotations>("annotations",
                                         "Return the default annotations merged into `metadata.annotations`.")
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
