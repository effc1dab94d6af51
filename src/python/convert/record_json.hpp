#pragma once

#include <Python.h>

#include <string>
#include <string_view>

namespace velk::python {

// The JSON text of one loosely typed Python record (an observation context,
// a media descriptor): a Pydantic model's `model_dump_json()` text as it is;
// else a dataclass instance's `dataclasses.asdict()`, or a mapping with str
// keys, through `json.dumps(value, allow_nan=False)`. Failures are thrown as
// the VelkError "<field> is invalid: <reason>".
std::string py_object_to_json(std::string_view field, PyObject* object);

// The JSON text of an array of media descriptors: "[" and each item's
// record JSON text joined with "," and "]". The object must be a list.
std::string media_descriptors_from_python(std::string_view field, PyObject* object);

}  // namespace velk::python
