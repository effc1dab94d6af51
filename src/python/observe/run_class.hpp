#pragma once

// `Run` of velk._velk.observe: one immutable card-scoped view of a local
// invocation over a hydrated state, and `Observe`, its emit surface.

#include <Python.h>

#include <optional>

#include "client/state/state_lookups.hpp"
#include "client/state/velk_state.hpp"
#include "python/binding/instance.hpp"

namespace velk::python {

struct RunObject {
  client::StateRun run;
};

struct ObserveObject {
  client::StateRun run;
};

template <>
const ClassSpec& class_spec<RunObject>();
template <>
const ClassSpec& class_spec<ObserveObject>();

// The view `run(alias=None)` of VelkState opens: the alias resolved first
// (nothing minted when it is unknown), else "root" naming the bundle's root
// card; a fresh run id either way.
Ref open_run(const client::VelkState& state, const std::optional<std::string>& alias);

// Run and Observe, in this order.
void add_run_classes(PyObject* module);

}  // namespace velk::python
