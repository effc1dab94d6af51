#pragma once

// The members every built-in data interface class has alike.

#include "python/binding/ref.hpp"
#include "python/data/data_interface_object.hpp"
#include "python/data/interface_metadata.hpp"

namespace velk::python {

template <class State>
bool has_source(const BuiltinInterfaceObject<State>& object) {
  return static_cast<bool>(object.state_of().source);
}

template <class State>
Ref interface_to_dict(const BuiltinInterfaceObject<State>& object) {
  return data_interface_to_py_dict(live_data_interface_to_spec(object.state));
}

}  // namespace velk::python
