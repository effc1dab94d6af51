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

bool translate_utils_error(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const UtilsError& utils_error) {
    try {
      utils_error_into_pyerr(utils_error).restore();
    } catch (const PythonError& failure) {  // the interpreter failed while converting
      failure.restore();
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace velk::python
