#pragma once

// The three forms of a Data card's interface: the Python interface object,
// its live form, and the interface record of the card spec.

#include <Python.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "python/binding/ref.hpp"
#include "python/data/data_interface_object.hpp"
#include "spec/model_data/data_spec.hpp"

namespace velk::python {

// Whether the object is a `DataInterface`: a built-in interface or an
// instance of a Python subclass of the base.
bool is_data_interface(PyObject* object);

// The live form of an interface object, by its class: a built-in class's
// options and data (shared), or the object itself for a Python subclass of
// `DataInterface`. Another object is DataValidation "DataCard requires a
// supported data interface"; an object being changed right now is Internal
// "Python class borrow failed".
LiveDataInterface extract_data_interface(PyObject* object);

// A new object of the live form's class holding its options and data, or
// the held object of a Custom form.
Ref data_interface_to_python(LiveDataInterface live);

// The first of the object's attributes that is a non-empty str.
std::optional<std::string> first_text_attr(PyObject* object, const std::vector<std::string_view>& names);

}  // namespace velk::python
