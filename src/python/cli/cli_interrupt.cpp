#include "python/cli/cli_interrupt.hpp"

#include <Python.h>

#include "python/binding/python_error.hpp"

namespace velk::python {

std::uint8_t settle_command_status(std::uint8_t status) {
  if (status != kInterruptedStatus || PyErr_CheckSignals() == 0) return status;
  if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt) == 0) PythonError::throw_pending();
  PyErr_Clear();
  return status;
}

}  // namespace velk::python
