#pragma once

#include <Python.h>

#include <exception>
#include <string>
#include <string_view>

#include "python/binding/ref.hpp"

namespace velk::python {

// A Python exception taken out of the interpreter's error indicator and
// carried through native code; the guard puts it back unchanged.
class PythonError : public std::exception {
 public:
  // Takes the pending exception (normalized). When the interpreter reported a
  // failure without setting one, a SystemError stands in its place. A pending
  // panic exception is printed and resumed as a native panic instead.
  [[noreturn]] static void throw_pending();
  // A new exception of the given class with one text argument.
  static PythonError with_message(PyObject* type, std::string_view message);
  // An exception instance built by native code, carried to be raised.
  static PythonError from_instance(Ref value);

  const char* what() const noexcept override { return "a Python exception is pending"; }

  // Sets this exception as the interpreter's current one.
  void restore() const noexcept;
  bool is_exactly(PyObject* type) const noexcept;
  PyObject* value() const noexcept { return value_.get(); }
  // str() of the exception.
  std::string text() const;

 private:
  PythonError(Ref type, Ref value, Ref traceback) noexcept;

  Ref type_;
  Ref value_;
  Ref traceback_;
};

[[noreturn]] void throw_type_error(std::string_view message);
[[noreturn]] void throw_attribute_error(std::string_view message);
[[noreturn]] void throw_runtime_error(std::string_view message);

// The UTF-8 text of a str object; other objects throw the conversion error.
std::string_view utf8_view(PyObject* text);

}  // namespace velk::python
