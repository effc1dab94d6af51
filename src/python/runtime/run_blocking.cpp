#include "python/runtime/run_blocking.hpp"

#include <Python.h>

#include "python/binding/python_error.hpp"
#include "python/errors/held_interpreter.hpp"

namespace velk::python {

void raise_pending_signals() {
  HeldInterpreter held;
  if (PyErr_CheckSignals() != 0) PythonError::throw_pending();
}

}  // namespace velk::python
