#pragma once

// The classes of velk.model and their registration.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "python/model/model_interface_object.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<ModelInterfaceObject>();

// Adds the classes of velk.model to the module, in their fixed order.
void register_model_classes(PyObject* module);

}  // namespace velk::python
