#pragma once

#include <optional>

#include "base/failure/failure.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// The exception instance (not raised) of an error: the class chosen by its
// code, called with the problem document's detail, then given the
// attributes code, message, detail, details, remediation, status, title and
// type in this order. Throws the Python error that stopped its construction.
Ref build_exception_instance(const spec::VelkError& error);

// The Python exception to raise for an error. When the instance cannot be
// built, a RuntimeError "failed to construct structured Velk Python error:
// <exception text>" stands in its place. Callable from any thread.
PythonError velk_error_into_python(const spec::VelkError& error);

// The Python exception to raise for a failure: the exception of the
// catalogue error it reports, built as above, with a RuntimeError holding
// the report's cause text as its `__cause__` when it has one. Empty when
// the catalogue has no entry for the report's code, which only a bug
// causes. Callable from any thread.
std::optional<PythonError> failure_into_python(const Failure& failure);

}  // namespace velk::python
