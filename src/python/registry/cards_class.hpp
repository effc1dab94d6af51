#pragma once

// The Python class `Cards` of velk.cards: the tenant-scoped handle of the
// card registry, holding nothing but its connection context.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "python/registry/cards_context.hpp"

namespace velk::python {

struct CardsObject {
  CardsContext context;
};

template <>
const ClassSpec& class_spec<CardsObject>();

void add_cards_class(PyObject* module);

}  // namespace velk::python
