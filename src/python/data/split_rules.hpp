#pragma once

// The rules behind the constructors of `Split`: each reads its Python
// arguments into a split strategy or refuses them with
// DataInvalidSplitRule (VELK_DATA_400_INVALID_SPLIT_RULE).

#include <Python.h>

#include <cstdint>
#include <string>
#include <vector>

#include "spec/model_data/data_parts.hpp"

namespace velk::python {

// A Column rule: the column by the short-name rule, the operator one of
// "==", "!=", ">", ">=", "<", "<=", "in", the value a bool, int, float,
// str, UTC datetime or a list of those.
spec::SplitStrategy column_split(const std::string& column, const std::string& op, PyObject* value);

// A Materialized rule: a dict, or the result of the object's `to_dict()`,
// or the object itself, read as a reference to an Artifact card.
spec::SplitStrategy materialized_split(PyObject* card_ref);

// An IndexRange rule with 0 <= start <= stop.
spec::SplitStrategy index_range_split(std::int64_t start, std::int64_t stop);

// An Indices rule: at least one index, none negative, none repeated; kept
// in the order given.
spec::SplitStrategy indices_split(const std::vector<std::int64_t>& values);

}  // namespace velk::python
