#pragma once

#include <Python.h>

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "python/binding/arguments.hpp"
#include "python/binding/class_spec.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/invoke.hpp"
#include "python/binding/ref.hpp"
#include "python/binding/signature.hpp"
#include "python/binding/type_registry.hpp"

namespace velk::python {

// The Python types of native parameters and results, as the stubs write them.
// `known` tells at compile time whether the native type determines the Python
// type; where it does not (Ref, PyObject*, the extra arguments, a conversion
// that names no type), the text signature may write it and `text()` is empty.
// A conversion names its type with `static constexpr std::string_view
// python_type`; other results and reference parameters are native classes,
// named by the class created for them.

template <class Conversion>
concept NamesPythonType = requires {
  { Conversion::python_type } -> std::convertible_to<std::string_view>;
};

struct UnknownPythonType {
  static constexpr bool known = false;
  static std::string text() { return {}; }
};

// "T | None", or empty when T is not known.
inline std::string or_none(std::string type) { return type.empty() ? type : type + " | None"; }

template <class T>
std::string native_class_type() {
  return native_class_name(native_class_key<T>());
}

// Parameters, by their type without reference and const: a conversion of its
// own, else an instance of a native class.
template <class T>
struct ParameterTypeOf {
  static constexpr bool known = !ConvertibleFromPython<T> || NamesPythonType<FromPython<T>>;
  static std::string text() {
    if constexpr (!ConvertibleFromPython<T>) {
      return native_class_type<T>();
    } else if constexpr (NamesPythonType<FromPython<T>>) {
      return std::string(FromPython<T>::python_type);
    } else {
      return {};
    }
  }
};

template <class U>
struct ParameterTypeOf<std::optional<U>> {
  static constexpr bool known = ParameterTypeOf<U>::known;
  static std::string text() { return or_none(ParameterTypeOf<U>::text()); }
};

template <class C>
struct ParameterTypeOf<C*> {
  static constexpr bool known = true;
  static std::string text() { return or_none(native_class_type<std::remove_const_t<C>>()); }
};

template <>
struct ParameterTypeOf<PyObject*> : UnknownPythonType {};
template <>
struct ParameterTypeOf<VarArgs> : UnknownPythonType {};
template <>
struct ParameterTypeOf<VarKwargs> : UnknownPythonType {};

template <class P>
using ParameterType = ParameterTypeOf<std::remove_cvref_t<P>>;

// Results, by their type without reference and const: a conversion naming
// its type, else an instance of a native class (ToPython's default).
template <class T>
struct ResultTypeOf {
  static constexpr bool known = true;
  static std::string text() {
    if constexpr (NamesPythonType<ToPython<T>>) {
      return std::string(ToPython<T>::python_type);
    } else {
      return native_class_type<T>();
    }
  }
};

template <>
struct ResultTypeOf<void> {
  static constexpr bool known = true;
  static std::string text() { return "None"; }
};

template <>
struct ResultTypeOf<Ref> : UnknownPythonType {};

template <class U>
struct ResultTypeOf<std::optional<U>> {
  static constexpr bool known = ResultTypeOf<U>::known;
  static std::string text() { return or_none(ResultTypeOf<U>::text()); }
};

template <class U>
struct ResultTypeOf<std::vector<U>> {
  static constexpr bool known = ResultTypeOf<U>::known;
  static std::string text() {
    std::string item = ResultTypeOf<U>::text();
    return item.empty() ? item : "list[" + item + "]";
  }
};

template <class R>
using ResultType = ResultTypeOf<std::remove_cvref_t<R>>;

// The annotation the text signature writes for native parameter `index`.
constexpr std::string_view parameter_annotation(const Signature& signature, std::size_t index) {
  const long source = source_of(signature, index);
  if (source == kVarArgsSource) return signature.var_args_annotation;
  if (source == kVarKwargsSource) return signature.var_kwargs_annotation;
  return signature.named(static_cast<std::size_t>(source)).annotation;
}

// The types of an entry over text signature S, native parameters Params and
// native result Result. An annotation is written only where the native type
// leaves the Python type open, so the two never disagree.
template <const Signature& S, class Params, class Result>
struct CallableTypesFor;

template <const Signature& S, class... Params, class Result>
struct CallableTypesFor<S, TypeList<Params...>, Result> {
  static CallableTypes make() {
    static_assert(S.result_annotation.empty() || !ResultType<Result>::known,
                  "the native result type gives the Python type: the text signature writes no result type");
    CallableTypes types;
    add_parameters(types, std::index_sequence_for<Params...>{});
    types.result = S.result_annotation.empty() ? ResultType<Result>::text() : std::string(S.result_annotation);
    return types;
  }

 private:
  template <std::size_t I, class P>
  static std::string parameter_type() {
    constexpr std::string_view annotation = parameter_annotation(S, I);
    static_assert(annotation.empty() || !ParameterType<P>::known,
                  "the native parameter type gives the Python type: the text signature writes no annotation for it");
    return annotation.empty() ? ParameterType<P>::text() : std::string(annotation);
  }

  template <std::size_t... I>
  static void add_parameters(CallableTypes& types, std::index_sequence<I...>) {
    (types.parameters.emplace_back(parameter_name(S, I), parameter_type<I, Params>()), ...);
  }
};

// A type as a binding writes it; empty when it writes none.
template <LiteralText Type>
std::string written_type(const void* /*closure*/ = nullptr) {
  return std::string(Type.view());
}

// The type of a property read by Get from a const T&, or the annotation
// written for it where Get's result leaves it open.
template <class T, auto Get, LiteralText Annotation>
std::string property_type(const void* /*closure*/) {
  using Result = std::invoke_result_t<decltype(Get), const T&>;
  if constexpr (Annotation.view().empty()) {
    return ResultType<Result>::text();
  } else {
    static_assert(!ResultType<Result>::known, "the getter's result type gives the Python type: write no type for it");
    return written_type<Annotation>();
  }
}

}  // namespace velk::python
