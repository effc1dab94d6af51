#include "python/binding/arguments.hpp"

#include <string>

namespace velk::python {

PythonError argument_error(std::string_view parameter, const PythonError& error) {
  if (!error.is_exactly(PyExc_TypeError)) return error;
  PythonError wrapped =
      PythonError::with_message(PyExc_TypeError, "argument '" + std::string(parameter) + "': " + error.text());
  if (PyObject* cause = PyException_GetCause(error.value())) PyException_SetCause(wrapped.value(), cause);
  return wrapped;
}

}  // namespace velk::python
