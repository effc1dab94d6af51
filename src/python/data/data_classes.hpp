#pragma once

// The classes of velk.data and their registration.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "python/data/data_interface_object.hpp"
#include "spec/model_data/data_parts.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<DataInterfaceObject>();
template <>
const ClassSpec& class_spec<PandasInterfaceObject>();
template <>
const ClassSpec& class_spec<PolarsInterfaceObject>();
template <>
const ClassSpec& class_spec<ArrowInterfaceObject>();
template <>
const ClassSpec& class_spec<ParquetInterfaceObject>();
template <>
const ClassSpec& class_spec<NumpyInterfaceObject>();
template <>
const ClassSpec& class_spec<TorchDataInterfaceObject>();
template <>
const ClassSpec& class_spec<SqlInterfaceObject>();
template <>
const ClassSpec& class_spec<JsonlInterfaceObject>();
template <>
const ClassSpec& class_spec<spec::DataSchema>();
template <>
const ClassSpec& class_spec<spec::DataStats>();

Ref data_stats_into_python(spec::DataStats stats);
// The record of a `DataStats` object; another object is refused with the
// TypeError naming `DataStats`.
spec::DataStats data_stats_from_python(PyObject* object);

// Adds the classes of velk.data to the module, in their fixed order.
void register_data_classes(PyObject* module);

}  // namespace velk::python
