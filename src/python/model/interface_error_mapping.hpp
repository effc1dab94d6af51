#pragma once

// How the card layer turns what interface code raises or hands over into
// structured errors: a raised Python exception and an object that had to be
// a dict. A JSON reading error needs nothing: its own report is the
// JSON-conversion failure.

#include <Python.h>

#include <optional>
#include <string>
#include <string_view>

#include "python/binding/python_error.hpp"
#include "python/errors/utils_error.hpp"

namespace velk::python {

// A `VelkError` exception (subclasses included) whose `code` is one of the
// twelve codes of the model, data and prompt interfaces becomes that
// catalogue error with its `message` (else the exception's text) and its
// `details` (null when missing or not convertible); every other exception
// is the Python-boundary failure carrying the exception's text. Takes the
// interpreter lock itself; never fails.
UtilsError interface_error_from_pyerr(const PythonError& exception);

// The object-downcast failure of an object that is not a dict: "'<class>'
// object is not an instance of 'dict'" ("'None' is not an instance of
// 'dict'" for None).
UtilsError dict_downcast_error(PyObject* object);

// The attribute's text when it exists and is a str; nothing when it is
// missing, its read raises (the exception is discarded) or it is no str.
std::optional<std::string> optional_str_attr(PyObject* object, std::string_view name);

}  // namespace velk::python
