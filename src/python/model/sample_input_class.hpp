#pragma once

// The Python class `SampleInput` of velk.model: a model's example input, its
// kind and optionally the live object, written beside the model's artifact
// as one file named by the kind and read back from it.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "spec/model_data/model_spec.hpp"

namespace velk::python {

struct SampleInputObject {
  spec::SampleInputKind kind = spec::SampleInputKind::None;
  // The caller's object itself; empty when there is none.
  Ref value;

  int traverse(visitproc visit, void* arg) const { return visit_ref(value, visit, arg); }
  void clear() { value = Ref(); }
};

template <>
const ClassSpec& class_spec<SampleInputObject>();

// A shell of the kind alone, as a card's metadata gives it.
Ref sample_input_into_python(spec::SampleInputKind kind);

void add_sample_input_class(PyObject* module);

}  // namespace velk::python
