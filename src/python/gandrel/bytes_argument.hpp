#pragma once

// A `bytes` argument (or an instance of a subclass) read in place: other
// byte-like objects (bytearray, memoryview) are refused with the binder's
// TypeError naming the argument.

#include <Python.h>

#include <string_view>

#include "python/binding/conversion.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

struct BytesArgument {
  Ref object;
  // Valid while `object` is held.
  std::string_view view() const;
};

template <>
struct FromPython<BytesArgument> {
  static constexpr std::string_view python_type = "bytes";
  static BytesArgument convert(PyObject* object);
};

}  // namespace velk::python
