#pragma once

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

// Verifier specs arrive as parsed JSON values, or YAML nodes read as the
// JSON value they hold, whose readers name a null found as "unit value".
inline constexpr record::Flavour kSpecValueFlavour{"unit value"};

template <typename T, typename As = record::Codec<T>, typename Value>
T read_spec_value(const Value& value) {
  return record::read_from_value<T, As>(value, kSpecValueFlavour);
}

}  // namespace velk::spec
