#pragma once

#include <Python.h>

#include <stdexcept>
#include <string_view>

namespace velk::python {

// A native panic resumed after it travelled through Python code, or an
// internal fault of the boundary. The guard raises it as the panic exception.
class Panic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a panic that carried no text of its own.
inline constexpr std::string_view kGenericPanicText = "native code panicked";

// The panic exception class (derived from BaseException), made on first use.
PyObject* panic_exception_type();
// The panic exception class when it exists already, else null.
PyObject* existing_panic_exception_type() noexcept;
// Sets a new panic exception with the given text as the current exception.
void raise_panic(std::string_view text);

}  // namespace velk::python
