#pragma once

// The provider-independent choice of a structured answer, and its reading
// from the `response_format` and `output` arguments of the prompt builders.

#include <Python.h>

#include <optional>
#include <string>
#include <variant>

#include "base/value/json.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

struct ResponseFormatText {};
struct ResponseFormatJsonObject {};
struct ResponseFormatJsonSchema {
  std::string name;
  Json schema;  // always a JSON object
};

using ResponseFormatValue = std::variant<ResponseFormatText, ResponseFormatJsonObject, ResponseFormatJsonSchema>;

// The native value of the Python class `ResponseFormat`.
struct ResponseFormatObject {
  ResponseFormatValue value;
};

// What the `output` argument chose: a format, and the pydantic class when
// it was one.
struct OutputChoice {
  std::optional<ResponseFormatValue> format;
  Ref output_type;
};

// A JSON value of a Python object meant as a JSON Schema: the result of its
// callable `model_json_schema`, else the object itself. A Python failure is
// thrown as the VelkError it stands for.
Json schema_from_python(PyObject* object);

// A json_schema value; a schema that is not an object fails with the prompt
// error SchemaNotObject.
ResponseFormatValue named_schema(std::string name, Json schema);

// Sets the top-level `additionalProperties` of an object schema to false,
// keeping its position when it is there.
void close_schema(Json& schema);

// The `response_format` argument (null or None: none).
std::optional<ResponseFormatValue> response_format_from_python(PyObject* object);

// The `output` argument (null or None: nothing chosen).
OutputChoice output_from_python(PyObject* object);

// The JSON Schema of one field annotation of an `output` field map.
Json annotation_to_schema(PyObject* annotation);

// {"type": ...} and for a schema "name" and "schema", in that order.
Json response_format_to_json(const ResponseFormatValue& value);

}  // namespace velk::python
