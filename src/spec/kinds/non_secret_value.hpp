#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

// A typed, nestable free-form value: {"type": "str" | "number" | "bool" |
// "list" | "object", "value": ...}. Lists and objects hold further tagged
// values; objects are held in ascending byte order of their keys.
struct NonSecretValue
    : std::variant<std::string, double, bool, std::vector<NonSecretValue>, std::map<std::string, NonSecretValue>> {
  using variant::variant;
};

// The free-form members of specs: text keys (not checked) to typed values,
// in ascending byte order of the keys.
using ValueMap = std::map<std::string, NonSecretValue>;

inline constexpr std::string_view kSecretLookingFound = "a secret-looking string";
inline constexpr std::string_view kNonSecretExpected = "a non-secret value";

// Refuses a text value that looks like a secret:
// "invalid value: a secret-looking string, expected a non-secret value".
struct NonSecretValueCodec {
  static NonSecretValue read(record::Source& source);
  static void write(record::Sink& sink, const NonSecretValue& value);
};

// An object whose member values are tagged values; anything else, null
// included: "invalid type: <found>, expected a map".
using ValueMapCodec = record::MapCodec<ValueMap, NonSecretValueCodec>;

const record::UnionSpec& describe(record::Tag<NonSecretValue>);

}  // namespace velk::spec

namespace velk::record {

template <>
struct Codec<spec::NonSecretValue> : spec::NonSecretValueCodec {};

}  // namespace velk::record
