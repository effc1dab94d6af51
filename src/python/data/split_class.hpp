#pragma once

// The Python class `Split` of velk.data: one checked split rule of a Data
// card, built by its four static constructors and read back as its wire
// mapping.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "spec/model_data/data_parts.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<spec::SplitStrategy>();

Ref split_into_python(spec::SplitStrategy strategy);

}  // namespace velk::python
