#include "spec/kinds/adjacent_by_name.hpp"

#include <optional>
#include <string>

namespace velk::spec {
namespace {

using record::Kind;

void read_content(record::Source& source, const record::VariantSpec& variant, void* value) {
  if (variant.shape == record::VariantShape::Unit) {
    if (source.peek() != Kind::Null) source.fail_invalid_type(variant.label);
    source.take_null();
  }
  variant.read(source, value, variant);
}

void read_object_form(record::Source& source, const record::UnionSpec& spec, const record::EnumSpec& tags,
                      void* value) {
  source.enter_object();
  record::within(source, record::Container::Object, [&] {
    std::optional<std::size_t> tag;
    std::optional<record::Content> held;
    bool content_seen = false;
    while (auto key = source.next_key()) {
      if (*key == spec.tag) {
        if (tag) throw ReadError(record::duplicate_field(spec.tag));
        tag = record::read_enum(source, tags);
        if (held) {
          record::BufferedSource buffered(*held, record::Form::Buffered, source.flavour());
          read_content(buffered, spec.variants[*tag], value);
        }
      } else if (*key == spec.content) {
        if (content_seen) throw ReadError(record::duplicate_field(spec.content));
        content_seen = true;
        if (tag) {
          read_content(source, spec.variants[*tag], value);
        } else {
          held = source.take_content();
        }
      } else {
        source.skip();
      }
    }
    if (!tag) throw ReadError(record::missing_field(spec.tag));
    if (!content_seen) {
      const auto& variant = spec.variants[*tag];
      if (variant.shape != record::VariantShape::Unit) throw ReadError(record::missing_field(spec.content));
      variant.read(source, value, variant);
    }
    source.leave_object();
  });
}

void read_array_form(record::Source& source, const record::UnionSpec& spec, const record::EnumSpec& tags,
                     void* value) {
  source.enter_array();
  record::within(source, record::Container::Array, [&] {
    if (!source.next_element()) throw ReadError(record::invalid_length(0, spec.expected));
    const auto tag = record::read_enum(source, tags);
    if (!source.next_element()) throw ReadError(record::invalid_length(1, spec.expected));
    read_content(source, spec.variants[tag], value);
    source.leave_array(2);
  });
}

}  // namespace

void read_adjacent_by_name(record::Source& source, const record::UnionSpec& spec, const record::EnumSpec& tags,
                           void* value) {
  switch (source.peek()) {
    case Kind::Object: read_object_form(source, spec, tags, value); return;
    case Kind::Array: read_array_form(source, spec, tags, value); return;
    default: source.fail_invalid_type(spec.expected);
  }
}

}  // namespace velk::spec
