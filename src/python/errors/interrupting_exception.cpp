#include "python/errors/interrupting_exception.hpp"

#include <Python.h>

#include <exception>

#include "base/runtime/interruption.hpp"

namespace velk::python {

void rethrow_if_interrupting(const PythonError& failure) {
  if (PyErr_GivenExceptionMatches(failure.value(), PyExc_Exception) != 0) return;
  throw runtime::Interruption(std::current_exception());
}

}  // namespace velk::python
