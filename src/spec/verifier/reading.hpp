#pragma once

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

// Verifier specs arrive as parsed JSON values (YAML documents are converted
// first), whose readers name a null found as "unit value".
inline constexpr record::Flavour kSpecValueFlavour{"unit value"};

template <typename T, typename As = record::Codec<T>>
T read_spec_value(const Json& value) {
  return record::read_from_value<T, As>(value, kSpecValueFlavour);
}

}  // namespace velk::spec
