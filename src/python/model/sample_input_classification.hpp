#pragma once

// The sample kind of a live Python object.

#include <Python.h>

#include "spec/model_data/model_spec.hpp"

namespace velk::python {

// None, then the library classes (pandas, Polars and PyArrow frames and
// tables, NumPy arrays, PyTorch and TensorFlow tensors, none imported unless
// the object comes from it), then dict, list, tuple and str with their
// subclasses. Anything else is ModelValidation with {"kind": <the class's
// __qualname__>}.
spec::SampleInputKind classify_sample_input(PyObject* value);

}  // namespace velk::python
