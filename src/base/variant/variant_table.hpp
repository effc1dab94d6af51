#pragma once

#include <array>
#include <type_traits>
#include <variant>

namespace velk {

// One row of a table indexed by variant position: the value for the
// alternative T.
template <class T, class Value>
struct AlternativeRow {
  Value value;
};

template <class T, class Value>
constexpr AlternativeRow<T, Value> variant_row(Value value) {
  return {value};
}

// The values of the rows, indexed by the position of each alternative in
// Variant (a std::variant, or a type deriving from one). The rows name their
// alternatives: a table whose rows do not follow the alternatives of Variant
// one for one, in order, does not compile.
template <class Variant, class Value, class... Alternatives>
constexpr std::array<Value, sizeof...(Alternatives)> variant_table(AlternativeRow<Alternatives, Value>... rows) {
  static_assert(std::is_same_v<typename Variant::variant, std::variant<Alternatives...>>,
                "one row per alternative of the variant, in order");
  return {rows.value...};
}

}  // namespace velk
