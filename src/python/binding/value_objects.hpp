#pragma once

// Python classes over small native enumerations: one object per value for
// the whole process, equal to its number.

#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "python/binding/class_builder.hpp"
#include "python/binding/instance.hpp"
#include "python/binding/once_cell.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// The one Python object of `value`, an enumeration E of Count values whose
// class is class_spec<E>(), made in `type` on first need and never released.
// The class attributes make them when the type object is created, so every
// later request gets the object the attribute holds.
template <class E, std::size_t Count>
Ref value_object_in(PyTypeObject* type, E value) {
  static OnceCell<PyObject*> cells[Count];
  PyObject* object = cells[static_cast<std::size_t>(value)].get_or_init(
      [&] { return allocate_instance<E>(type, E(value)).release(); });
  return Ref::borrow(object);
}

template <class E, std::size_t Count>
Ref value_object(E value) {
  PyTypeObject* type = type_object<E>();
  return value_object_in<E, Count>(type, value);
}

// A class attribute holding the object of `Value`.
template <auto Value, std::size_t Count>
Ref value_attribute(PyTypeObject* type) {
  return value_object_in<decltype(Value), Count>(type, Value);
}

// The number of an enumeration value, as int() gives it.
template <class E>
std::int64_t value_number(const E& value) {
  return static_cast<std::int64_t>(value);
}

// == and != of a value with another object: a value of the same class by its
// number, any other object by its integer (an int, a bool, or an object with
// __index__, within the signed 64-bit range). Anything else, and the
// ordering comparisons, give nothing (NotImplemented).
template <class E>
std::optional<bool> value_equality(const E& value, PyObject* other, CompareOp op) {
  if (op != CompareOp::equal && op != CompareOp::not_equal) return std::nullopt;
  std::int64_t number = 0;
  if (PyObject_TypeCheck(other, type_object<E>())) {
    number = value_number(SharedBorrow<E>(other).value());
  } else {
    const long long converted = PyLong_AsLongLong(other);
    if (converted == -1 && PyErr_Occurred() != nullptr) {
      PyErr_Clear();
      return std::nullopt;
    }
    number = converted;
  }
  return (number == value_number(value)) == (op == CompareOp::equal);
}

}  // namespace velk::python
