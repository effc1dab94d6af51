#pragma once

#include "base/record/record.hpp"

namespace velk::spec {

// Adjacently tagged unions of the spec vocabulary whose tag is read as a
// variant name: a text, or an object with exactly one member named by the
// variant and holding null ("invalid type: <found>, expected string or map"
// for anything else). The tag and the content may come in either order,
// other members are ignored, and a member-less variant accepts only null as
// content ("expected unit variant U::V"). An array holds the tag and then
// the content, both required.
void read_adjacent_by_name(record::Source& source, const record::UnionSpec& spec, const record::EnumSpec& tags,
                           void* value);

// The codec of such a union U, declared by describe(Tag<U>) as an
// adjacently tagged union.
template <typename U>
struct AdjacentByNameCodec {
  static U read(record::Source& source) {
    const auto& spec = describe(record::Tag<U>{});
    static const record::EnumSpec tags(spec.name, spec.tags);
    U value{};
    read_adjacent_by_name(source, spec, tags, &value);
    return value;
  }
  static void write(record::Sink& sink, const U& value) {
    record::write_union(sink, describe(record::Tag<U>{}), &value);
  }
};

}  // namespace velk::spec
