#pragma once

// The read-only result classes of the card listing in velk.cards:
// `CardSummary` (one metadata-only list item) and `CardList` (one page).
// Python code cannot construct them; every getter builds a new value.

#include <Python.h>

#include "client/registry/card_list_records.hpp"
#include "python/binding/binding.hpp"
#include "python/registry/card_list_page.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<client::CardSummary>();
template <>
const ClassSpec& class_spec<CardListPage>();

void add_card_summary_class(PyObject* module);
void add_card_list_class(PyObject* module);

}  // namespace velk::python
