#pragma once

#include <Python.h>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// The refusal of a str given where a sequence of items is expected (a str is
// a sequence of one-character texts, which is never what the caller meant).
inline constexpr std::string_view kTextForSequenceMessage = "Can't extract `str` to `Vec`";

// Conversions of a Python object into a native value. Each throws a
// PythonError (a TypeError for an object of the wrong kind). Types without a
// specialization have none. A conversion names the Python type it accepts,
// as the stubs write it, in `python_type` (python_types.hpp).
template <class T>
struct FromPython {};

template <>
struct FromPython<std::string> {
  static constexpr std::string_view python_type = "str";
  static std::string convert(PyObject* object);
};

template <>
struct FromPython<std::int64_t> {
  static constexpr std::string_view python_type = "int";
  static std::int64_t convert(PyObject* object);
};

// A signed 64-bit integer in 0 to 4294967295; outside it an OverflowError,
// "number too small to fit in target type" or "number too large to fit in
// target type".
template <>
struct FromPython<std::uint32_t> {
  static constexpr std::string_view python_type = "int";
  static std::uint32_t convert(PyObject* object);
};

// Any object the interpreter takes as an integer (its __index__), through the
// interpreter's unsigned conversion: OverflowError below 0 or beyond 64 bits.
template <>
struct FromPython<std::uint64_t> {
  static constexpr std::string_view python_type = "int";
  static std::uint64_t convert(PyObject* object);
};

template <>
struct FromPython<bool> {
  static constexpr std::string_view python_type = "bool";
  static bool convert(PyObject* object);
};

template <>
struct FromPython<double> {
  static constexpr std::string_view python_type = "float";
  static double convert(PyObject* object);
};

// Any sequence of str but a str itself, read by iteration in order.
template <>
struct FromPython<std::vector<std::string>> {
  static constexpr std::string_view python_type = "Sequence[str]";
  static std::vector<std::string> convert(PyObject* object);
};

template <>
struct FromPython<Ref> {
  static Ref convert(PyObject* object) { return Ref::borrow(object); }
};

// A new instance of a native class holding the value (defined with the
// class machinery).
template <class T>
Ref new_instance(T&& value);

// Conversions of a native value into a new Python object. Values of types
// without a conversion of their own become instances of their native class.
// A conversion names the Python type it makes in `python_type`.
template <class T>
struct ToPython {
  static Ref convert(T&& value) { return new_instance<T>(std::move(value)); }
};

template <>
struct ToPython<bool> {
  static constexpr std::string_view python_type = "bool";
  static Ref convert(bool value) { return Ref::borrow(value ? Py_True : Py_False); }
};

template <std::signed_integral T>
struct ToPython<T> {
  static constexpr std::string_view python_type = "int";
  static Ref convert(T value) { return Ref::checked(PyLong_FromLongLong(value)); }
};

template <std::unsigned_integral T>
struct ToPython<T> {
  static constexpr std::string_view python_type = "int";
  static Ref convert(T value) { return Ref::checked(PyLong_FromUnsignedLongLong(value)); }
};

template <>
struct ToPython<double> {
  static constexpr std::string_view python_type = "float";
  static Ref convert(double value) { return Ref::checked(PyFloat_FromDouble(value)); }
};

template <>
struct ToPython<std::string_view> {
  static constexpr std::string_view python_type = "str";
  static Ref convert(std::string_view value) {
    return Ref::checked(PyUnicode_FromStringAndSize(value.data(), static_cast<Py_ssize_t>(value.size())));
  }
};

template <>
struct ToPython<std::string> {
  static constexpr std::string_view python_type = "str";
  static Ref convert(const std::string& value) { return ToPython<std::string_view>::convert(value); }
};

template <>
struct ToPython<Ref> {
  static Ref convert(Ref value) { return value; }
};

template <class T>
Ref to_python(T&& value) {
  return ToPython<std::remove_cvref_t<T>>::convert(std::forward<T>(value));
}

template <class T>
struct ToPython<std::optional<T>> {
  static Ref convert(std::optional<T>&& value) { return value ? to_python(std::move(*value)) : Ref::borrow(Py_None); }
};

template <class T>
struct ToPython<std::vector<T>> {
  static Ref convert(std::vector<T>&& values) {
    Ref list = Ref::checked(PyList_New(static_cast<Py_ssize_t>(values.size())));
    Py_ssize_t index = 0;
    for (auto&& value : values) {
      T item(std::move(value));  // also reads the bits of a std::vector<bool>
      // PyList_SetItem takes over the item's reference even when it fails.
      if (PyList_SetItem(list.get(), index++, to_python(std::move(item)).release()) != 0) {
        PythonError::throw_pending();
      }
    }
    return list;
  }
};

}  // namespace velk::python
