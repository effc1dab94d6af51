#pragma once

// The members every built-in model interface class has alike, and their
// docstrings.

#include <optional>
#include <string>
#include <string_view>

#include "python/model/model_interface_object.hpp"

namespace velk::python {

namespace model_docs {
inline constexpr std::string_view kHasModel = "Return whether this interface currently holds a live model.";
inline constexpr std::string_view kFrameworkVersion = "Return the captured framework version.";
inline constexpr std::string_view kModelSubtype = "Return the captured model subtype, when known.";
inline constexpr std::string_view kSave = "Save the held model through this interface's local artifact layout.";
inline constexpr std::string_view kLoad = "Load the held model through this interface's local artifact layout.";
inline constexpr std::string_view kSaveFormat = "Return the canonical save-format token.";
}  // namespace model_docs

template <class State>
bool interface_has_model(const BuiltinModelInterfaceObject<State>& object) {
  return static_cast<bool>(object.state_of().model);
}

template <class State>
const std::string& interface_framework_version(const BuiltinModelInterfaceObject<State>& object) {
  return object.state_of().framework_version;
}

template <class State>
std::optional<std::string> interface_model_subtype(const BuiltinModelInterfaceObject<State>& object) {
  return object.state_of().model_subtype;
}

}  // namespace velk::python
