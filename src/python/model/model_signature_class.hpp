#pragma once

// The Python class `ModelSignature` of velk.model: the input and output
// fields of a model, checked when the object is made and never changed.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "spec/model_data/field_spec.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<spec::ModelSignature>();

Ref model_signature_into_python(spec::ModelSignature signature);

// {"inputs": [...], "outputs": [...]}.
Json model_signature_to_json_value(const spec::ModelSignature& signature);

void add_model_signature_class(PyObject* module);

}  // namespace velk::python
