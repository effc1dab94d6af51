#pragma once

// The Python class `VelkState` of velk.state: a hydrated card bundle opened
// offline, its envelopes and card holders made once at load and answered
// by alias from memory.

#include <Python.h>

#include "client/state/velk_state.hpp"
#include "python/binding/binding.hpp"
#include "python/state/state_holders.hpp"

namespace velk::python {

struct VelkStateObject {
  client::VelkState state;
  StateHolders holders;

  int traverse(visitproc visit, void* arg) const { return holders.traverse(visit, arg); }
  void clear() { holders.clear(); }
};

template <>
const ClassSpec& class_spec<VelkStateObject>();

void add_velk_state_class(PyObject* module);

}  // namespace velk::python
