#pragma once

#include <Python.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "python/binding/argument_binder.hpp"
#include "python/binding/class_spec.hpp"
#include "python/binding/guard.hpp"
#include "python/binding/instance.hpp"
#include "python/binding/invoke.hpp"
#include "python/binding/python_types.hpp"
#include "python/binding/signature.hpp"

namespace velk::python {

// The entry shape a signature calls for: no-argument, tuple and dictionary
// (for **kwargs), or vector call with keywords.
enum class EntryShape { no_argument, tuple_and_dict, vector_call };

constexpr EntryShape shape_of(const Signature& signature) {
  if (signature.takes_nothing()) return EntryShape::no_argument;
  if (signature.accepts_var_kwargs()) return EntryShape::tuple_and_dict;
  return EntryShape::vector_call;
}

template <class F>
PyCFunction as_method_function(F* function) {
  // The interpreter calls the entry through the shape named by its flags.
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

constexpr int flags_of(EntryShape shape) {
  switch (shape) {
    case EntryShape::no_argument: return METH_NOARGS;
    case EntryShape::tuple_and_dict: return METH_VARARGS | METH_KEYWORDS;
    case EntryShape::vector_call: return METH_FASTCALL | METH_KEYWORDS;
  }
  return 0;
}

// The three entry functions of one call. `Body::run(receiver, bound)` is the
// call's body once its arguments are read; `Body::owner()` is the class name
// in messages (empty for module functions); `Body::types()` the Python types
// of its parameters and result, for the stubs.
template <const Signature& S, class Body>
struct EntryPoints {
  static PyObject* no_argument(PyObject* receiver, PyObject* /*unused*/) noexcept {
    return guarded_call([&] { return Body::run(receiver, BoundArguments{}); });
  }
  static PyObject* vector_call(PyObject* receiver, PyObject* const* args, Py_ssize_t nargs,
                               PyObject* kwnames) noexcept {
    return guarded_call([&] { return Body::run(receiver, bind_vector_call(S, Body::owner(), args, nargs, kwnames)); });
  }
  static PyObject* tuple_and_dict(PyObject* receiver, PyObject* args, PyObject* kwargs) noexcept {
    return guarded_call([&] { return Body::run(receiver, bind_tuple_call(S, Body::owner(), args, kwargs)); });
  }

  static MethodEntry entry(std::string_view description, Receiver receiver, int extra_flags) {
    constexpr EntryShape shape = shape_of(S);
    PyCFunction function = nullptr;
    if constexpr (shape == EntryShape::no_argument) {
      function = &no_argument;
    } else if constexpr (shape == EntryShape::tuple_and_dict) {
      function = as_method_function(&tuple_and_dict);
    } else {
      function = as_method_function(&vector_call);
    }
    return MethodEntry(std::string(S.function), function, flags_of(shape) | extra_flags,
                       docstring(text_signature(S, S.function, receiver), description), &Body::types);
  }
};

// An instance method of class T: reads the arguments, borrows the instance
// (exclusively when Fn takes it as non-const), converts the arguments, calls.
template <class T, const Signature& S, auto Fn>
struct MethodBody {
  using Traits = MethodTraits<decltype(Fn)>;
  static_assert(std::is_same_v<std::remove_cvref_t<typename Traits::Self>, T>,
                "a method's receiver must be the class's native type");

  static std::string_view owner() { return class_spec<T>().name; }

  static CallableTypes types() { return CallableTypesFor<S, typename Traits::Params, typename Traits::Result>::make(); }

  static Ref run(PyObject* self, const BoundArguments& bound) {
    auto instance = Argument<typename Traits::Self>::extract(self);
    return Invoker<typename Traits::Params>::template call<S>(bound, [&](auto&&... args) {
      return convert_result(
          [&]() -> decltype(auto) { return std::invoke(Fn, instance.value(), std::forward<decltype(args)>(args)...); });
    });
  }
};

// A static or class method of class T, or a module function (`T` void): the
// native function takes no receiver.
template <class T, const Signature& S, auto Fn>
struct FunctionBody {
  using Traits = FunctionTraits<decltype(Fn)>;

  static std::string_view owner() {
    if constexpr (std::is_void_v<T>) {
      return {};
    } else {
      return class_spec<T>().name;
    }
  }

  static CallableTypes types() { return CallableTypesFor<S, typename Traits::Params, typename Traits::Result>::make(); }

  static Ref run(PyObject* /*receiver*/, const BoundArguments& bound) {
    return Invoker<typename Traits::Params>::template call<S>(bound, [&](auto&&... args) {
      return convert_result([&]() -> decltype(auto) { return Fn(std::forward<decltype(args)>(args)...); });
    });
  }
};

// A constructor (`__new__`): reads the arguments from the tuple and dict,
// builds the native value, then allocates an instance of the type being
// instantiated (the class or a Python subclass) holding it.
template <class T, const Signature& S, auto Make>
struct ConstructorEntry {
  static_assert(S.function == "__new__", "a constructor's text signature is written __new__(...)");

  static CallableTypes types() {
    return CallableTypesFor<S, typename FunctionTraits<decltype(Make)>::Params, T>::make();
  }

  static PyObject* call(PyTypeObject* subtype, PyObject* args, PyObject* kwargs) noexcept {
    return guarded_call([&] {
      BoundArguments bound = bind_tuple_call(S, class_spec<T>().name, args, kwargs);
      T value = Invoker<typename FunctionTraits<decltype(Make)>::Params>::template call<S>(
          bound, [&](auto&&... values) -> T { return Make(std::forward<decltype(values)>(values)...); });
      return allocate_instance<T>(subtype, std::move(value));
    });
  }
};

// An instance method of class T, made apart from the class's builder: what
// a higher layer adds to a class that already exists (add_methods_to_class).
// Keep the entry in static storage: the method objects point into it.
template <class T, LiteralText Text, auto Fn>
MethodEntry instance_method(std::string_view description) {
  return EntryPoints<kSignatureOf<Text>, MethodBody<T, kSignatureOf<Text>, Fn>>::entry(description, Receiver::instance,
                                                                                       0);
}

// A module function: `function<"greet(name, greeting=None)", &greet>("Greets.")`.
// Keep the entry in static storage: the function objects point into it.
template <LiteralText Text, auto Fn>
MethodEntry function(std::string_view description) {
  return EntryPoints<kSignatureOf<Text>, FunctionBody<void, kSignatureOf<Text>, Fn>>::entry(description, Receiver::none,
                                                                                            0);
}

}  // namespace velk::python
