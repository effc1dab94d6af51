#pragma once

#include <Python.h>

#include <string>
#include <string_view>

namespace velk::python {

// The `__name__` of the object's type, or "<failed to extract type name>".
std::string type_name(PyObject* object);

// "'<type name>' object is not an instance of '<expected>'", or
// "'None' is not an instance of '<expected>'" for None.
std::string not_an_instance_message(PyObject* object, std::string_view expected);

// Throws the TypeError above.
[[noreturn]] void throw_not_an_instance(PyObject* object, std::string_view expected);

}  // namespace velk::python
