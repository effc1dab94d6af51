#pragma once

// The Python class `CardKind` of velk.cards: one shared, immutable value
// object per card kind.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<spec::CardKind>();

// A new reference to the shared object of the kind (`CardKind.Prompt` for
// Prompt); the same object on every call.
Ref card_kind_object(spec::CardKind kind);

void add_card_kind_class(PyObject* module);

}  // namespace velk::python
