#pragma once

// A `str` argument (or an instance of a subclass) read in place as UTF-8,
// without a copy: anything else is refused with the binder's TypeError
// naming the argument, as a `std::string` argument is.

#include <Python.h>

#include <string_view>

#include "python/binding/conversion.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

struct TextArgument {
  Ref object;
  // The text's UTF-8 form, kept by the str: valid while `object` is held.
  std::string_view view;
};

template <>
struct FromPython<TextArgument> {
  static constexpr std::string_view python_type = "str";
  static TextArgument convert(PyObject* object);
};

}  // namespace velk::python
