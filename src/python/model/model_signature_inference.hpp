#pragma once

// The fields a live sample object gives a model signature: the columns of a
// frame or table, one field of an array or tensor with a batch dimension,
// one field per array of a dict, or one text field.

#include <Python.h>

#include <vector>

#include "spec/model_data/field_spec.hpp"

namespace velk::python {

// ModelMissingSignature for an object of no supported kind; the column,
// dtype and name refusals of the schema inference otherwise.
std::vector<spec::FieldSpec> infer_signature_fields(PyObject* value);

// The shape of the fixed lengths with the first made the dynamic dimension
// "batch": (32, 10) -> (batch, 10); no fixed length gives no shape.
std::vector<spec::Dim> batch_shape(const std::vector<spec::Dim>& shape);

}  // namespace velk::python
