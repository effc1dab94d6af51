#pragma once

#include <cstddef>

#include "base/value/json.hpp"
#include "base/yaml/node.hpp"
#include "base/yaml/scalar.hpp"

namespace velk::record {

// The JSON value a YAML node holds, as a value held whole is read from it
// (YamlSource::take_json): scalars typed by YAML's core schema, an infinity
// or NaN as null, mapping keys by their texts in document order. The node
// must have passed that read's checks (YamlSource::take_json_node): no local
// tag, no integer beyond 64 bits, no key other than a text.
Json json_value_of(const yaml::Node& node);

// The elements or members of the array or object a sequence or mapping
// reads as; none for a scalar (an empty one reads as an empty collection).
inline std::size_t collection_size(const yaml::Node& node) {
  return node.is_sequence() ? node.items.size() : node.entries.size();
}

// A typed scalar other than a text as that JSON value.
Json json_scalar_of(const yaml::ScalarValue& scalar);

}  // namespace velk::record
