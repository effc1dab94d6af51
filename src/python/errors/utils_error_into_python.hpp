#pragma once

#include "python/binding/python_error.hpp"
#include "python/errors/utils_error.hpp"

namespace velk::python {

// The Python exception to raise for a UtilsError: the exception of its
// platform error, with a RuntimeError holding the cause text as its
// `__cause__` when the error carries one. Callable from any thread.
PythonError utils_error_into_pyerr(const UtilsError& error);

}  // namespace velk::python
