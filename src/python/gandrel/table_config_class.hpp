#pragma once

// The Python class `TableConfig` of velk._velk.gandrel: one ingest table's
// identity, declared columns, layout and compaction settings. Immutable.

#include <Python.h>

#include <string_view>

#include "gandrel/tables/table_config.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

struct TableConfigObject {
  gandrel::TableConfig config;
};

template <>
const ClassSpec& class_spec<TableConfigObject>();

// A copy of the configuration of a `TableConfig` object, taken under a
// shared borrow; any other object is the TypeError naming the argument.
gandrel::TableConfig table_config_from_python(PyObject* object, std::string_view argument);

}  // namespace velk::python
