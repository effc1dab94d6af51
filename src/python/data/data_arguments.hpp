#pragma once

// Argument kinds of the data interface classes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "python/binding/conversion.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// The `save_kwargs` or `load_kwargs` of an interface method: a dict (or a
// subclass of dict); anything else is refused by the binder.
struct KeywordDict {
  Ref dict;
};

template <>
struct FromPython<KeywordDict> {
  static constexpr std::string_view python_type = "dict[str, Any]";
  static KeywordDict convert(PyObject* object);
};

// Whether the object is NumPy's bool scalar (`numpy.bool_`, `numpy.bool`).
bool is_numpy_bool(PyObject* object);

// A sequence of integers (not a str), as a NumPy shape is given.
template <>
struct FromPython<std::vector<std::int64_t>> {
  static constexpr std::string_view python_type = "Sequence[int]";
  static std::vector<std::int64_t> convert(PyObject* object);
};

}  // namespace velk::python
