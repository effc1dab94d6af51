#pragma once

// What the dialect view classes share: lists of child views, the view of an
// optional member, the enum text of a stored value, and the failure of an
// `as_<variant>()` method asked of another variant.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "base/record/record.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/prompt/prompt_builder_error.hpp"

namespace velk::python {

// A new list of `count` elements, element i made by make(i).
template <class Make>
Ref view_list(std::size_t count, Make&& make) {
  Ref list = Ref::checked(PyList_New(static_cast<Py_ssize_t>(count)));
  for (std::size_t i = 0; i < count; ++i) {
    // PyList_SetItem takes over the item's reference even when it fails.
    if (PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), make(i).release()) != 0) {
      PythonError::throw_pending();
    }
  }
  return list;
}

// make() when the member is present, else None.
template <class Value, class Make>
Ref optional_view(const std::optional<Value>& member, Make&& make) {
  return member ? make() : Ref::borrow(Py_None);
}

// The Python value of a free-form JSON value a view shows; a Python failure
// on the way is raised as the VelkError it stands for.
inline Ref view_json_into_python(const Json& value) {
  return converting_python_errors([&] { return json_value_into_python(value); });
}

// The Python value a stored value is written as: an enumeration's name, a
// free-form JSON value as Python data.
template <class Value>
Ref written_value_into_python(const Value& value) {
  return view_json_into_python(record::write_value(value));
}

// The failure of `as_<expected>()` on a value of another variant.
[[noreturn]] inline void raise_wrong_variant(std::string expected, std::string actual) {
  throw_prompt_error(PromptBuilderError::WrongVariant{std::move(expected), std::move(actual)});
}

// The doc text of an `as_<variant>()` method that says what it returns.
inline std::string variant_method_doc(std::string summary) {
  return summary + "\n\n# Errors\nReturns `VELK_PROMPT_400_PROVIDER_MISMATCH` when this value is another variant.";
}

}  // namespace velk::python
