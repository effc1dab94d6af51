#pragma once

#include <Python.h>

#include <optional>
#include <string>
#include <utility>

#include "python/binding/ref.hpp"

namespace velk::python {

// The next (text key, value) pair of an iteration over a mapping's
// `items()`, or nothing at its end. An item that is not a tuple, or whose
// key is not a str, fails with the TypeError "'<type>' object is not an
// instance of 'tuple'" (or 'str'); a short tuple with the interpreter's
// IndexError; an error of the iteration itself is thrown as it is.
std::optional<std::pair<std::string, Ref>> text_keyed_items_step(PyObject* iterator);

}  // namespace velk::python
