#pragma once

// Typed records: declared once, read from a parsed JSON value, a buffered
// value or JSON text (and YAML, yaml_source.hpp), and written as a JSON
// value, JSON text or a YAML document.
//
// How to declare a record (describe() is declared next to the type, in the
// type's namespace, where argument-dependent lookup finds it, and defined in
// the type's .cpp file, as below):
//
//   struct Tool {
//     std::string name;
//     std::optional<std::string> description;
//     Json input_schema;
//     std::vector<std::string> tags;           // defaulted: empty
//   };
//
//   const velk::record::RecordSpec& describe(velk::record::Tag<Tool>) {
//     using namespace velk::record;
//     static const RecordSpec spec("Tool", Unknown::Refuse, {
//         required<&Tool::name>("name"),
//         optional<&Tool::description>("description"),
//         required<&Tool::input_schema>("input_schema"),
//         defaulted<&Tool::tags>("tags"),
//     });
//     return spec;
//   }
//
// Members are listed in declaration order (the order of the positional form
// and of writing). Presence: required, optional (a std::optional; missing or
// null is absent), defaulted (keeps the member's initialiser; as
// defaulted_unless_empty it is not written when empty), flattened<&T::m>()
// (a declared record whose members stand at this level),
// flattened_union<&T::m>() (an internally tagged union whose tag and variant
// members stand at this level, read from every member the record does not
// claim) and catch_all<&T::m>() (a velk::Json object receiving every
// unclaimed member). Members set aside for a flattened part are read after
// the record's own members, as a buffered value. The positional form may
// end before any optional or defaulted member, unless the record names a
// stricter rule after Unknown: RecordSpec("Tool", Unknown::Refuse,
// LeaveOff::DefaultedOnly, {...}) (or LeaveOff::Nothing). Wrap a member in
// needs_element(...) to need its element whatever the record's rule, in
// written_as_null(...) to write it as null when absent, in
// also_named(..., "camelCase") to read it under a further key too. A second template
// argument names the codec where the type alone is ambiguous:
// required<&T::metadata, JsonObjectCodec>("metadata").
//
// Unions are a std::variant, or a type derived from one, with one type per
// variant. The declaration is found through the variant's types, so a union
// of plain values (text, numbers) is a type of its own:
//   struct Parameter : std::variant<std::int64_t, std::string> { using variant::variant; };
//
//
//   struct TextBlock { std::string text; };      // declared as a record
//   struct Ping {};                              // member-less
//   using Block = std::variant<TextBlock, Ping>;  (or struct Block : std::variant<...>)
//
//   const velk::record::UnionSpec& describe(velk::record::Tag<Block>) {
//     using namespace velk::record;
//     static const UnionSpec spec = UnionDecl<Block>::internally_tagged("Block", "type")
//         .struct_variant<TextBlock>("text", "Text")
//         .unit_variant<Ping>("ping", "Ping");
//     return spec;
//   }
//
// Other tagging: adjacently_tagged("U", "kind", "spec", Unknown::Ignore),
// externally_tagged("U"), untagged("U") with alternatives tried in order;
// variant<X>("tag") holds a value read by X's own codec. An adjacent tag is
// a variant identifier unless `.tag_read_as(AdjacentTag::Name)` (or
// NameInObjectForm) reads it as a name-valued enumeration. Name-valued
// enumerations are C++ enums described by an Enumeration<E>:
//
//   const velk::record::Enumeration<Role>& describe(velk::record::Tag<Role>) {
//     static const velk::record::Enumeration<Role> spec("Role", {{Role::User, "user"}});
//     return spec;
//   }
//
// (a third argument, Positions::FromBuffered, also takes a name's position
// from a buffered value).

#include <cstddef>
#include <string>
#include <string_view>

#include "base/record/declare.hpp"
#include "base/record/text_source.hpp"
#include "base/record/tree_source.hpp"
#include "base/record/yaml_sink.hpp"

namespace velk::record {

// Reads T from a parsed JSON value. Failures carry no position.
template <typename T, typename As = Codec<T>>
T read_from_value(const Json& value, const Flavour& flavour = kJsonFlavour) {
  ParsedSource source(value, Form::Parsed, flavour);
  return As::read(source);
}

// Reads T from a YAML node as from the JSON value it holds (YamlValueSource
// says what the node must be). Failures carry no position.
template <typename T, typename As = Codec<T>>
T read_from_value(const yaml::Node& value, const Flavour& flavour = kJsonFlavour) {
  YamlValueSource source(value, Form::Parsed, flavour);
  return As::read(source);
}

// Reads T from a buffered value. Failures carry no position.
template <typename T, typename As = Codec<T>>
T read_from_buffered(const Content& value, const Flavour& flavour = kJsonFlavour) {
  BufferedSource source(value, Form::Buffered, flavour);
  return As::read(source);
}

// Reads T straight from JSON text; only whitespace may follow the value.
template <typename T, typename As = Codec<T>>
T read_from_text(std::string_view text, const Flavour& flavour = kJsonFlavour) {
  TextSource source(text, flavour);
  T value = As::read(source);
  source.finish();
  return value;
}

// The writers below leave absent optional members out unless told
// AbsentMembers::WrittenAsNull.
template <typename T, typename As = Codec<T>>
Json write_value(const T& value, AbsentMembers absent = AbsentMembers::LeftOut) {
  ValueSink sink(absent);
  As::write(sink, value);
  return sink.take();
}

// Room a written text starts with, so that a record of a few hundred bytes
// is not copied at each doubling of a short string.
inline constexpr std::size_t kWrittenTextStart = 512;

template <typename T, typename As = Codec<T>>
std::string write_text(const T& value) {
  std::string text;
  text.reserve(kWrittenTextStart);
  TextSink sink(text, TextSink::Layout::Compact);
  As::write(sink, value);
  return text;
}

template <typename T, typename As = Codec<T>>
std::string write_indented_text(const T& value, AbsentMembers absent = AbsentMembers::LeftOut) {
  std::string text;
  text.reserve(kWrittenTextStart);
  TextSink sink(text, TextSink::Layout::Indented, absent);
  As::write(sink, value);
  return text;
}

// One YAML document (see YamlSink), ending with a line break.
template <typename T, typename As = Codec<T>>
std::string write_yaml(const T& value) {
  YamlSink sink;
  As::write(sink, value);
  return sink.finish();
}

}  // namespace velk::record
