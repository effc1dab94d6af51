#pragma once

// The Python class `Dim` of velk.data: one dimension of a field's shape.

#include <Python.h>

#include <vector>

#include "base/value/json.hpp"
#include "python/binding/binding.hpp"
#include "spec/model_data/field_spec.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<spec::Dim>();

// Dimensions read from their JSON form: an array of {"kind", "value"}
// objects or [kind, value] pairs. Throws the reader's ReadError.
std::vector<spec::Dim> dims_from_json_value(const Json& value);

}  // namespace velk::python
