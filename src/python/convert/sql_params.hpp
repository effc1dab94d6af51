#pragma once

#include <Python.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "python/binding/conversion.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// One SQL parameter value: null, boolean, integer, float or text.
using SqlParam = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

// The items of a `params` argument, collected in order by iteration.
struct QueryParams {
  std::vector<Ref> items;
};

// A `params` argument: any sequence but a str (refused with the binding
// layer's text-for-sequence TypeError); another object is refused with
// "'<type>' object is not an instance of 'Sequence'". Declared as
// std::optional<QueryParams>, an absent or None argument gives no parameters,
// and the binder prefixes these TypeErrors with "argument '<name>': ".
template <>
struct FromPython<QueryParams> {
  static QueryParams convert(PyObject* object);
};

// The SQL values of the items, labelled "params[<i>]" in failures: the
// VelkError "<label> is invalid: must be None, bool, int, float, or str", or
// the OverflowError's text for an int outside the signed 64-bit range.
std::vector<SqlParam> sql_params_from_python(const std::vector<Ref>& items);

}  // namespace velk::python
