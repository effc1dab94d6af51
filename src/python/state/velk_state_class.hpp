#pragma once

// The Python class `VelkState` of velk.state: a hydrated card bundle opened
// offline, its envelopes and card holders made once at load and answered
// by alias from memory.

#include <Python.h>

#include <memory>

#include "client/state/velk_state.hpp"
#include "python/binding/binding.hpp"
#include "python/state/state_holders.hpp"
#include "python/state/telemetry_start.hpp"

namespace velk::python {

struct VelkStateObject {
  client::VelkState state;
  StateHolders holders;
  // Filled once by start_telemetry; flush and shutdown read it.
  std::unique_ptr<OnceCell<Ref>> tracer_provider = std::make_unique<OnceCell<Ref>>();

  int traverse(visitproc visit, void* arg) const {
    if (const int status = holders.traverse(visit, arg); status != 0) return status;
    const Ref* provider = tracer_provider->peek();
    return provider == nullptr ? 0 : visit_ref(*provider, visit, arg);
  }
  // Empties the holder maps and the tracer-provider slot.
  void clear() {
    holders.clear();
    tracer_provider = std::make_unique<OnceCell<Ref>>();
  }
};

template <>
const ClassSpec& class_spec<VelkStateObject>();

void add_velk_state_class(PyObject* module);

}  // namespace velk::python
