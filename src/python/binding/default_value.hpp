#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "python/binding/signature.hpp"

namespace velk::python {

// The value of a float literal ("2.5", "-1e3", or an integer's text).
double float_default_value(std::string_view literal);

// The text of a quoted text literal, its escapes resolved.
std::string text_default_value(std::string_view literal);

// How a parameter of native type T receives the literal default of its text
// signature when the call leaves it out: `accepts` tells at compile time
// whether the literal converts to T, `make` converts it. None is not a
// value of any of these types (an absent optional, pointer or object
// parameter takes it); types without a specialization take no literal.
template <class T>
struct LiteralDefault {
  static constexpr bool accepts(const DefaultLiteral& /*literal*/) { return false; }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct LiteralDefault<T> {
  static constexpr bool accepts(const DefaultLiteral& literal) {
    if (literal.kind != LiteralKind::integer) return false;
    if (!literal.negative) return literal.magnitude <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if constexpr (std::is_unsigned_v<T>) {
      return literal.magnitude == 0;
    } else {
      return literal.magnitude <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1;
    }
  }
  static T make(const Parameter& parameter) {
    const DefaultLiteral literal = read_default_literal(parameter.default_text);
    // Modular arithmetic, so that the most negative value is reached too.
    const std::uint64_t bits = literal.negative ? std::uint64_t{0} - literal.magnitude : literal.magnitude;
    return static_cast<T>(bits);
  }
};

template <>
struct LiteralDefault<bool> {
  static constexpr bool accepts(const DefaultLiteral& literal) { return literal.kind == LiteralKind::boolean; }
  static bool make(const Parameter& parameter) { return read_default_literal(parameter.default_text).boolean; }
};

template <>
struct LiteralDefault<double> {
  static constexpr bool accepts(const DefaultLiteral& literal) {
    return literal.kind == LiteralKind::floating || literal.kind == LiteralKind::integer;
  }
  static double make(const Parameter& parameter) { return float_default_value(parameter.default_text); }
};

template <>
struct LiteralDefault<std::string> {
  static constexpr bool accepts(const DefaultLiteral& literal) { return literal.kind == LiteralKind::text; }
  static std::string make(const Parameter& parameter) { return text_default_value(parameter.default_text); }
};

// An optional parameter with a literal default: the literal when left out,
// empty when given None.
template <class U>
struct LiteralDefault<std::optional<U>> {
  static constexpr bool accepts(const DefaultLiteral& literal) { return LiteralDefault<U>::accepts(literal); }
  static std::optional<U> make(const Parameter& parameter) { return LiteralDefault<U>::make(parameter); }
};

// Whether the literal default text converts to T; a text that is no literal
// stops the compilation.
template <class T, LiteralText Default>
concept LiteralConvertsTo = LiteralDefault<T>::accepts(read_default_literal(Default.view()));

}  // namespace velk::python
