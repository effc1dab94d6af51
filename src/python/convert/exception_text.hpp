#pragma once

#include <Python.h>

#include <string>

namespace velk::python {

// The text of a Python exception wherever a failure must become text: the
// `__qualname__` of its type, ": ", and its str() ("<exception str()
// failed>" when str() raises). Never fails.
std::string exception_text(PyObject* exception);

// The `__name__` of the exception's type, or "PyException" when it cannot
// be read as a str. Never fails.
std::string exception_type_name(PyObject* exception);

}  // namespace velk::python
