#pragma once

// The Python class `CardRef` of velk.cards: an immutable, checked reference
// to one card.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<spec::CardRef>();

// A new Python `CardRef` that owns the record; the record carries a space.
Ref card_ref_into_python(spec::CardRef ref);

void add_card_ref_class(PyObject* module);

}  // namespace velk::python
