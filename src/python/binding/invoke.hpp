#pragma once

#include <Python.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "python/binding/argument_binder.hpp"
#include "python/binding/arguments.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/default_value.hpp"
#include "python/binding/signature.hpp"

namespace velk::python {

template <class... T>
struct TypeList {};

// The receiver, parameters and result of a native method: a member function, or a
// free function whose first parameter is the instance.
template <class F>
struct MethodTraits;

template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)> {
  using Self = C&;
  using Params = TypeList<A...>;
  using Result = R;
};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) noexcept> : MethodTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const> {
  using Self = const C&;
  using Params = TypeList<A...>;
  using Result = R;
};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const noexcept> : MethodTraits<R (C::*)(A...) const> {};
template <class R, class S, class... A>
struct MethodTraits<R (*)(S, A...)> {
  using Self = S;
  using Params = TypeList<A...>;
  using Result = R;
};
template <class R, class S, class... A>
struct MethodTraits<R (*)(S, A...) noexcept> : MethodTraits<R (*)(S, A...)> {};

// The parameters and result of a native function without receiver.
template <class F>
struct FunctionTraits;

template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
  using Params = TypeList<A...>;
  using Result = R;
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

inline constexpr long kVarArgsSource = -1;
inline constexpr long kVarKwargsSource = -2;
inline constexpr long kNoSource = -3;

// Native parameters follow the Python order: positional ones, the extra
// positional arguments (VarArgs), keyword-only ones, the extra keyword
// arguments (VarKwargs). The source of native parameter `index` is a named
// slot of BoundArguments or one of the two extras.
constexpr long source_of(const Signature& signature, std::size_t index) {
  if (index < signature.positional_count) return static_cast<long>(index);
  index -= signature.positional_count;
  if (signature.accepts_var_args()) {
    if (index == 0) return kVarArgsSource;
    --index;
  }
  if (index < signature.keyword_only_count) return static_cast<long>(signature.positional_count + index);
  index -= signature.keyword_only_count;
  if (signature.accepts_var_kwargs() && index == 0) return kVarKwargsSource;
  return kNoSource;
}

constexpr std::string_view parameter_name(const Signature& signature, std::size_t index) {
  const long source = source_of(signature, index);
  if (source == kVarArgsSource) return signature.var_args;
  if (source == kVarKwargsSource) return signature.var_kwargs;
  return signature.named(static_cast<std::size_t>(source)).name;
}

template <const Signature& S, std::size_t I>
PyObject* object_for(const BoundArguments& bound) {
  constexpr long source = source_of(S, I);
  if constexpr (source == kVarArgsSource) {
    return bound.var_args.get();
  } else if constexpr (source == kVarKwargsSource) {
    return bound.var_kwargs.get();
  } else {
    return bound.slots[static_cast<std::size_t>(source)];
  }
}

template <class List>
struct Invoker;

// Converts the bound arguments in order to the native parameters and calls
// `call` with them; the holders (values, borrows) live until it returns.
template <class... Params>
struct Invoker<TypeList<Params...>> {
  template <const Signature& S, std::size_t I, class P>
  static consteval bool parameter_fits() {
    constexpr long source = source_of(S, I);
    using Plain = std::remove_cvref_t<P>;
    if constexpr (source == kVarArgsSource) {
      return std::is_same_v<Plain, VarArgs>;
    } else if constexpr (source == kVarKwargsSource) {
      return std::is_same_v<Plain, VarKwargs>;
    } else if constexpr (source == kNoSource || std::is_same_v<Plain, VarArgs> || std::is_same_v<Plain, VarKwargs>) {
      return false;
    } else {
      const Parameter& parameter = S.named(static_cast<std::size_t>(source));
      if (parameter.required()) return true;
      const DefaultLiteral literal = read_default_literal(parameter.default_text);
      if (literal.kind == LiteralKind::none) return Argument<P>::accepts_absent;
      // Only a raw object tells a left-out argument (null) from None.
      if (literal.kind == LiteralKind::omitted) return std::is_same_v<Plain, PyObject*> || std::is_same_v<Plain, Ref>;
      return LiteralDefault<typename Argument<P>::Holder>::accepts(literal);
    }
  }

  template <const Signature& S, std::size_t... I>
  static consteval bool parameters_fit(std::index_sequence<I...>) {
    return (parameter_fits<S, I, Params>() && ...);
  }

  template <const Signature& S>
  static constexpr bool counts_match = sizeof...(Params) == S.named_count() + (S.accepts_var_args() ? 1 : 0) +
                                                                (S.accepts_var_kwargs() ? 1 : 0);

  // Whether the native parameters fit the signature: one per Python
  // parameter, each default converting to its parameter's type.
  template <const Signature& S>
  static constexpr bool fits = counts_match<S>&& parameters_fit<S>(std::index_sequence_for<Params...>{});

  template <const Signature& S, class Call>
  static decltype(auto) call(const BoundArguments& bound, Call&& call) {
    static_assert(counts_match<S>, "the native function's parameters do not match its text signature");
    static_assert(
        fits<S>,
        "a default must convert to its parameter's type: None needs an optional, pointer, PyObject* or "
        "Ref type, ... a PyObject* or Ref type, a literal a type it converts to (an integer, float, bool or std::string, or an "
        "optional of one); *args needs VarArgs and **kwargs VarKwargs");
    return call_indexed<S>(bound, call, std::index_sequence_for<Params...>{});
  }

 private:
  // The argument given for native parameter I, or its literal default when
  // the call left it out.
  template <const Signature& S, std::size_t I, class P>
  static typename Argument<P>::Holder argument_or_default(const BoundArguments& bound) {
    PyObject* object = object_for<S, I>(bound);
    constexpr long source = source_of(S, I);
    if constexpr (source >= 0) {
      constexpr const Parameter& parameter = S.named(static_cast<std::size_t>(source));
      constexpr LiteralKind kind =
          parameter.required() ? LiteralKind::none : read_default_literal(parameter.default_text).kind;
      if constexpr (kind != LiteralKind::none && kind != LiteralKind::omitted) {
        if (object == nullptr) return LiteralDefault<typename Argument<P>::Holder>::make(parameter);
      }
    }
    return extract_argument<P>(object, parameter_name(S, I));
  }

  template <const Signature& S, class Call, std::size_t... I>
  static decltype(auto) call_indexed([[maybe_unused]] const BoundArguments& bound, Call& call,
                                     std::index_sequence<I...>) {
    std::tuple<typename Argument<Params>::Holder...> holders{argument_or_default<S, I, Params>(bound)...};
    return call(Argument<Params>::pass(std::get<I>(holders))...);
  }
};

// Whether a native function binds to a text signature as a module function
// or static method (every default converting to its parameter's type).
template <LiteralText Text, auto Fn>
concept BindsToSignature = Invoker<typename FunctionTraits<decltype(Fn)>::Params>::template fits<kSignatureOf<Text>>;

// Runs the native call and converts its result; void gives None.
template <class Call>
Ref convert_result(Call&& call) {
  using Result = decltype(call());
  if constexpr (std::is_void_v<Result>) {
    call();
    return Ref::borrow(Py_None);
  } else {
    return to_python(call());
  }
}

}  // namespace velk::python
