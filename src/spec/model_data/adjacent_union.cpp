#include "spec/model_data/adjacent_union.hpp"

#include "spec/model_data/positional_enum.hpp"

#include <optional>
#include <string>

namespace velk::spec {
namespace {

using namespace velk::record;

std::size_t index_of_name(Source& source, const UnionSpec& spec, const std::string& name) {
  for (std::size_t i = 0; i < spec.tags.size(); ++i) {
    if (spec.tags[i] == name) return i;
  }
  source.fail_here(unknown_variant(name, spec.tags));
}

// A variant's position given as a number: only inside a held value.
std::size_t index_of_number(Source& source, const UnionSpec& spec) {
  return read_enum_position(source, spec.tags.size());
}

// The tag in the object form: a name, a one-member object naming the
// variant, or (held values only) a position.
std::size_t read_tag_member(Source& source, const UnionSpec& spec) {
  const auto kind = source.peek();
  if (kind == Kind::String) return index_of_name(source, spec, source.take_string());
  if (kind == Kind::Unsigned && source.form() == Form::Buffered) return index_of_number(source, spec);
  if (kind != Kind::Object) source.fail_invalid_type("string or map");
  const auto size = source.enter_object();
  std::optional<std::size_t> index;
  within(source, Container::Object, [&] {
    if (size && *size != 1) throw ReadError(invalid_value(kFoundMap, "map with a single key"));
    const auto key = source.next_key();
    if (!key) throw ReadError(invalid_value(kFoundMap, "map with a single key"));
    index = index_of_name(source, spec, *key);
    if (source.peek() != Kind::Null) source.fail_invalid_type("unit");
    source.take_null();
    if (source.next_key()) throw ReadError(invalid_value(kFoundMap, "map with a single key"));
    source.leave_object();
  });
  return *index;
}

// The tag in the array form: a name, or (held values only) a position.
std::size_t read_tag_element(Source& source, const UnionSpec& spec) {
  const auto kind = source.peek();
  if (kind == Kind::String) return index_of_name(source, spec, source.take_string());
  if (kind == Kind::Unsigned && source.form() == Form::Buffered) return index_of_number(source, spec);
  source.fail_invalid_type("variant identifier");
}

void read_body(Source& source, const UnionSpec& spec, std::size_t index, void* value) {
  const auto& variant = spec.variants[index];
  variant.read(source, value, variant);
}

// No content member: an optional content reads as absent, any other content
// is missing.
void read_missing_body(const UnionSpec& spec, std::size_t index, void* value, const Flavour& flavour) {
  const Json null_value;
  ParsedSource absent(null_value, Form::Parsed, flavour);
  try {
    read_body(absent, spec, index, value);
  } catch (const ReadError&) {
    throw ReadError(missing_field(spec.content));
  }
}

void read_object_form(Source& source, const UnionSpec& spec, void* value) {
  source.enter_object();
  within(source, Container::Object, [&] {
    std::optional<std::size_t> tag;
    std::optional<Content> held;
    bool content_seen = false;
    while (auto key = source.next_key()) {
      if (*key == spec.tag) {
        if (tag) throw ReadError(duplicate_field(spec.tag));
        tag = read_tag_member(source, spec);
        if (held) {
          BufferedSource buffered(*held, Form::Buffered, source.flavour());
          read_body(buffered, spec, *tag, value);
        }
      } else if (*key == spec.content) {
        if (content_seen) throw ReadError(duplicate_field(spec.content));
        content_seen = true;
        if (tag) {
          read_body(source, spec, *tag, value);
        } else {
          held = source.take_content();
        }
      } else {
        source.skip();
      }
    }
    if (!tag) throw ReadError(missing_field(spec.tag));
    if (!content_seen) read_missing_body(spec, *tag, value, source.flavour());
    source.leave_object();
  });
}

void read_array_form(Source& source, const UnionSpec& spec, void* value) {
  source.enter_array();
  within(source, Container::Array, [&] {
    if (!source.next_element()) throw ReadError(invalid_length(0, spec.expected));
    const auto tag = read_tag_element(source, spec);
    if (!source.next_element()) throw ReadError(invalid_length(1, spec.expected));
    read_body(source, spec, tag, value);
    source.leave_array(2);
  });
}

}  // namespace

void read_adjacent_union(Source& source, const UnionSpec& spec, void* value) {
  switch (source.peek()) {
    case Kind::Object: read_object_form(source, spec, value); return;
    case Kind::Array: read_array_form(source, spec, value); return;
    default: source.fail_invalid_type(spec.expected);
  }
}

}  // namespace velk::spec
