#pragma once

// The Python class `FieldSpec` of velk.data: one typed field of a data
// schema or of a model signature, never changed once made.

#include <Python.h>

#include <string_view>
#include <vector>

#include "base/value/json.hpp"
#include "python/binding/binding.hpp"
#include "spec/model_data/field_spec.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<spec::FieldSpec>();

// A field from a Python object: a copy of a FieldSpec's record, or the
// object's JSON value read as a field ("JSON conversion failed" when
// refused; a Python failure of the conversion as the VelkError it stands
// for).
spec::FieldSpec field_spec_from_python(PyObject* object);

// The field read from its JSON form; throws the reader's ReadError.
spec::FieldSpec field_spec_from_json_value(const Json& value);
Json field_spec_to_json_value(const spec::FieldSpec& field);

// Adds `member`: the array of the fields' JSON objects, in order.
void json_value_put_field_specs(Json& object, std::string_view member, const std::vector<spec::FieldSpec>& fields);

Ref field_spec_into_python(spec::FieldSpec field);
Ref field_specs_into_python_list(std::vector<spec::FieldSpec> fields);

}  // namespace velk::python
