#pragma once

// The Python classes `DataLoadArgs`, `DataSaveArgs`, `ModelLoadArgs` and
// `ModelSaveArgs` of velk.cards: each holds one dictionary of keyword
// options handed to a data or model interface's `load` or `save`.

#include <Python.h>

#include "python/binding/binding.hpp"

namespace velk::python {

// The options dictionary, built when the object is made; callers may change
// it in place through `to_dict()`.
template <class Purpose>
struct CallOptionsObject {
  Ref values;

  int traverse(visitproc visit, void* arg) const { return visit_ref(values, visit, arg); }
  void clear() { values = Ref(); }
};

struct DataLoadPurpose {};
struct DataSavePurpose {};
struct ModelLoadPurpose {};
struct ModelSavePurpose {};

using DataLoadArgsObject = CallOptionsObject<DataLoadPurpose>;
using DataSaveArgsObject = CallOptionsObject<DataSavePurpose>;
using ModelLoadArgsObject = CallOptionsObject<ModelLoadPurpose>;
using ModelSaveArgsObject = CallOptionsObject<ModelSavePurpose>;

template <>
const ClassSpec& class_spec<DataLoadArgsObject>();
template <>
const ClassSpec& class_spec<DataSaveArgsObject>();
template <>
const ClassSpec& class_spec<ModelLoadArgsObject>();
template <>
const ClassSpec& class_spec<ModelSaveArgsObject>();

// DataSaveArgs, ModelSaveArgs, DataLoadArgs, ModelLoadArgs, in this order.
void add_call_options_classes(PyObject* module);

}  // namespace velk::python
