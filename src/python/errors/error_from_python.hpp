#pragma once

#include <string>

#include "base/value/json.hpp"
#include "python/binding/python_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// The catalogue error of a code supplied by Python, holding the message and
// details; an unknown code (the nested families' codes included) gives
// AgentValidation with the message and {"python_error_code": code}.
spec::VelkError error_from_python_code(const std::string& code, std::string message, Json details);

// The error a Python exception stands for: from its `code` (and `message`)
// attributes, else from two str arguments (code, message), else
// AgentValidation with its exception text. `details` is taken from the
// attribute of that name when it converts. Never fails; the lock is held.
spec::VelkError python_exception_to_error(const PythonError& exception);

// The same, callable from any thread.
spec::VelkError velk_error_from_python(const PythonError& exception);

// Runs `convert` and turns a Python exception into the VelkError it stands
// for.
template <class Convert>
auto converting_python_errors(Convert&& convert) -> decltype(convert()) {
  try {
    return convert();
  } catch (const PythonError& error) {
    throw velk_error_from_python(error);
  }
}

}  // namespace velk::python
