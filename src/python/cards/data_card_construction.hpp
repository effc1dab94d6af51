#pragma once

// The constructor of `DataCard`.

#include <Python.h>

#include <optional>
#include <string>
#include <vector>

#include "python/cards/data_card_class.hpp"

namespace velk::python {

DataCardObject make_data_card(PyObject* data, std::optional<std::string> space, std::optional<std::string> name,
                              std::optional<std::string> version, std::optional<std::string> uid, PyObject* labels,
                              PyObject* annotations, PyObject* metadata, PyObject* splits, PyObject* target_columns);

}  // namespace velk::python
