#pragma once

// What a Torch data payload may be besides a tensor: a mapping of names to
// tensors.

#include <Python.h>

namespace velk::python {

// A dict (or a subclass), or an object with both `keys` and `items`. A
// lookup that raises anything but AttributeError is raised, converted.
bool is_tensor_mapping(PyObject* payload);

}  // namespace velk::python
