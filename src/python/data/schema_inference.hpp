#pragma once

// The schema of a data object: one field per column, with canonical dtypes
// and the column-name rule.

#include <Python.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "spec/model_data/field_spec.hpp"

namespace velk::python {

// The fields of `data` read as the kind `kind_name` ("Pandas", ...); "Sql",
// "Text", "Image" and "Huggingface" have none; another name is
// DataUnknownDataType "unknown DataCard interface kind: <name>".
std::vector<spec::FieldSpec> infer_data_schema(std::string_view kind_name, PyObject* data);

// A field of no shape or the given one; a name breaking the column rule is
// DataValidation "DataCard schema column name is invalid".
spec::FieldSpec schema_field(std::string name, std::string dtype, std::vector<spec::Dim> shape = {});

// The element type text of a NumPy array, and its shape.
std::string numpy_dtype_text(PyObject* array);
std::vector<std::int64_t> numpy_shape(PyObject* array);

}  // namespace velk::python
