#pragma once

// The classes of velk.model and their registration.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "python/model/model_interface_object.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<ModelInterfaceObject>();
template <>
const ClassSpec& class_spec<SklearnInterfaceObject>();
template <>
const ClassSpec& class_spec<XgboostInterfaceObject>();
template <>
const ClassSpec& class_spec<LightgbmInterfaceObject>();
template <>
const ClassSpec& class_spec<CatboostInterfaceObject>();
template <>
const ClassSpec& class_spec<TorchModelInterfaceObject>();
template <>
const ClassSpec& class_spec<LightningInterfaceObject>();
template <>
const ClassSpec& class_spec<TensorflowInterfaceObject>();
template <>
const ClassSpec& class_spec<HuggingfaceModelInterfaceObject>();

// Adds the classes of velk.model to the module, in their fixed order.
void register_model_classes(PyObject* module);

}  // namespace velk::python
