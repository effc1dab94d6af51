#pragma once

// The Python class `VersionBump` of velk.cards: how a registration moves a
// card's version, one immutable value.

#include <Python.h>

#include "cards/version_bump.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<cards::VersionBump>();

void add_version_bump_class(PyObject* module);

}  // namespace velk::python
