#pragma once

// The compact JSON text of plain Python data written straight from its
// objects, without the `json` module.

#include <Python.h>

#include <optional>
#include <string>

namespace velk::python {

// The compact JSON text of an exact `dict` whose keys are exact `str` and
// whose values are None, bool, exact `int` within 64 signed bits, finite
// exact `float`, exact `str`, or exact `list` and `dict` of the same, at
// most 32 containers deep: the value `json.dumps` of the dict reads as.
// Nothing for any other object or member; the caller then takes the
// `json.dumps` path, which reports every refusal. Never raises.
std::optional<std::string> plain_json_object_text(PyObject* object);

}  // namespace velk::python
