#pragma once

// Adjacently tagged unions of model and data specs ({"kind": ..., "value":
// ...} and its kin). Beside the record layer's rules, the tag of the object
// form may also be a one-member object naming the variant with null as its
// value (another object is "map with a single key", another value "string
// or map"), and a missing content reads as an absent optional content where
// the variant's content is optional ("missing field" otherwise).

#include "base/record/record.hpp"

namespace velk::spec {

void read_adjacent_union(record::Source& source, const record::UnionSpec& spec, void* value);

// The codec of a union U whose declaration `Spec` builds.
template <typename U, const record::UnionSpec& (*Spec)()>
struct AdjacentUnionCodec {
  static U read(record::Source& source) {
    U value{};
    read_adjacent_union(source, Spec(), &value);
    return value;
  }
  static void write(record::Sink& sink, const U& value) { record::write_union(sink, Spec(), &value); }
};

}  // namespace velk::spec
