#pragma once

#include <string>

#include "base/record/sink.hpp"
#include "base/record/source.hpp"
#include "base/record/value_codecs.hpp"
#include "spec/identity/text_newtypes.hpp"

namespace velk::spec {

// Member readers that apply an identifier rule while reading a record. The
// record layer has already read the member name and reads the ":" and the
// string (a non-string is its usual invalid-type error); a text that breaks
// the rule fails at the end of the string with the rule's text alone.

// The identifier rule with minimum length 3: "identifier must match
// [a-z][a-z0-9_-]{2,63}".
std::string read_identifier_json(record::Source& source);

// The UUIDv7 text rule, text kept as written: "identifier must be a UUIDv7".
std::string json_read_uuid_v7_id(record::Source& source);

// An exact semantic version, text kept as written; a failure's message is
// the version error's text form.
std::string read_version_text_json(record::Source& source);

// Codecs for text members under those rules, to name in a member
// declaration: required<&T::space, IdentifierTextCodec>("space").
struct IdentifierTextCodec {
  static std::string read(record::Source& source) { return read_identifier_json(source); }
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

struct UuidV7TextCodec {
  static std::string read(record::Source& source) { return json_read_uuid_v7_id(source); }
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

}  // namespace velk::spec

namespace velk::record {

template <>
struct Codec<spec::SpaceName> {
  static spec::SpaceName read(Source& source) { return spec::SpaceName::parse(spec::read_identifier_json(source)); }
  static void write(Sink& sink, const spec::SpaceName& value) { sink.string(value.text()); }
};

template <>
struct Codec<spec::CardName> {
  static spec::CardName read(Source& source) { return spec::CardName::parse(spec::read_identifier_json(source)); }
  static void write(Sink& sink, const spec::CardName& value) { sink.string(value.text()); }
};

template <>
struct Codec<spec::CardUid> {
  static spec::CardUid read(Source& source) { return spec::CardUid::parse(spec::json_read_uuid_v7_id(source)); }
  static void write(Sink& sink, const spec::CardUid& value) { sink.string(value.text()); }
};

template <>
struct Codec<spec::VersionBlock> {
  static spec::VersionBlock read(Source& source) {
    return spec::VersionBlock::parse(spec::read_version_text_json(source));
  }
  static void write(Sink& sink, const spec::VersionBlock& value) { sink.string(value.text()); }
};

}  // namespace velk::record
