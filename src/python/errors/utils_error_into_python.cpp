#include "python/errors/utils_error_into_python.hpp"

#include <optional>
#include <string>

#include "python/binding/conversion.hpp"
#include "python/errors/error_into_python.hpp"
#include "python/errors/held_interpreter.hpp"

namespace velk::python {

PythonError utils_error_into_pyerr(const UtilsError& error) {
  HeldInterpreter held;
  PythonError raised = velk_error_into_pyerr(error.to_velk_error());
  if (std::optional<std::string> cause = error.cause_text()) {
    Ref text = to_python(*cause);
    Ref cause_exception = Ref::checked(PyObject_CallFunctionObjArgs(PyExc_RuntimeError, text.get(), nullptr));
    PyException_SetCause(raised.value(), cause_exception.release());
  }
  return raised;
}

}  // namespace velk::python
