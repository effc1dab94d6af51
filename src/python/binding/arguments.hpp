#pragma once

#include <Python.h>

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "python/binding/conversion.hpp"
#include "python/binding/instance.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// The extra positional arguments of a call (a tuple).
struct VarArgs {
  Ref tuple;
};

// The extra keyword arguments of a call (a dict, empty when there are none).
struct VarKwargs {
  Ref dict;
};

template <class T>
concept ConvertibleFromPython = requires(PyObject* object) {
  { FromPython<T>::convert(object) } -> std::same_as<T>;
};

// How a native parameter of type P receives its Python object: Holder keeps
// what extract() made for the duration of the call, pass() hands it to the
// native function. `accepts_absent` parameters may have a default.
template <class P>
struct Argument;

// Values with a conversion of their own (std::string, std::int64_t, ...).
template <class P>
requires ConvertibleFromPython<std::remove_cvref_t<P>>
struct Argument<P> {
  using Holder = std::remove_cvref_t<P>;
  static constexpr bool accepts_absent = false;
  static Holder extract(PyObject* object) { return FromPython<Holder>::convert(object); }
  static P pass(Holder& holder) {
    if constexpr (std::is_lvalue_reference_v<P>) {
      return holder;
    } else {
      return std::move(holder);
    }
  }
};

// An instance of a native class, borrowed shared (const T&) or exclusive (T&).
template <class P>
requires(std::is_lvalue_reference_v<P> && !ConvertibleFromPython<std::remove_cvref_t<P>>) struct Argument<P> {
  using Class = std::remove_cvref_t<P>;
  using Holder = Borrow<Class, !std::is_const_v<std::remove_reference_t<P>>>;
  static constexpr bool accepts_absent = false;
  static Holder extract(PyObject* object) { return Holder(object); }
  static P pass(Holder& holder) { return holder.value(); }
};

// An optional instance of a native class: null when absent or None.
template <class C>
struct Argument<C*> {
  using Holder = std::optional<Borrow<std::remove_const_t<C>, !std::is_const_v<C>>>;
  static constexpr bool accepts_absent = true;
  static Holder extract(PyObject* object) {
    if (object == nullptr || object == Py_None) return std::nullopt;
    return Holder(std::in_place, object);
  }
  static C* pass(Holder& holder) { return holder ? &holder->value() : nullptr; }
};

// An optional value: empty when absent or None.
template <class U>
struct Argument<std::optional<U>> {
  using Holder = std::optional<U>;
  static constexpr bool accepts_absent = true;
  static Holder extract(PyObject* object) {
    if (object == nullptr || object == Py_None) return std::nullopt;
    return FromPython<U>::convert(object);
  }
  static std::optional<U> pass(Holder& holder) { return std::move(holder); }
};

// Any object, borrowed from the call; null when absent.
template <>
struct Argument<PyObject*> {
  using Holder = PyObject*;
  static constexpr bool accepts_absent = true;
  static Holder extract(PyObject* object) { return object; }
  static PyObject* pass(Holder holder) { return holder; }
};

// Any object as an owned reference; null when absent.
template <>
struct Argument<Ref> {
  using Holder = Ref;
  static constexpr bool accepts_absent = true;
  static Holder extract(PyObject* object) { return Ref::borrow(object); }
  static Ref pass(Holder& holder) { return std::move(holder); }
};

template <>
struct Argument<VarArgs> {
  using Holder = VarArgs;
  static constexpr bool accepts_absent = false;
  static Holder extract(PyObject* tuple) { return VarArgs{Ref::borrow(tuple)}; }
  static VarArgs pass(Holder& holder) { return std::move(holder); }
};

template <>
struct Argument<VarKwargs> {
  using Holder = VarKwargs;
  static constexpr bool accepts_absent = false;
  static Holder extract(PyObject* dict) { return VarKwargs{Ref::borrow(dict)}; }
  static VarKwargs pass(Holder& holder) { return std::move(holder); }
};

// A TypeError raised while converting the argument of `parameter` becomes
// "argument '<parameter>': <message>" keeping the original's cause; other
// errors pass unchanged.
PythonError argument_error(std::string_view parameter, const PythonError& error);

template <class P>
typename Argument<P>::Holder extract_argument(PyObject* object, std::string_view parameter) {
  try {
    return Argument<P>::extract(object);
  } catch (const PythonError& error) {
    throw argument_error(parameter, error);
  }
}

}  // namespace velk::python
