#pragma once

// The JSON record forms of card kinds and card references.

#include <string>

#include "base/record/record.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/identifier_codecs.hpp"

namespace velk::spec {

// A card kind is written as its name and read from a text naming one
// exactly; another text reads as "unknown card kind: <text>", any other JSON
// value as "invalid type: <found>, expected a string".
struct CardKindCodec {
  static CardKind read(record::Source& source) {
    const std::string text = record::Codec<std::string>::read(source);
    if (const auto kind = card_kind_from_name(text)) return *kind;
    source.fail_here("unknown card kind: " + text);
  }
  static void write(record::Sink& sink, CardKind kind) { sink.string(card_kind_name(kind)); }
};

// A card reference: an object with `kind`, `name` and `version` required,
// `space` and `uid` optional and other members ignored, or an array in that
// order with at least the first three. The name and space follow the
// identifier rule, the uid the UUIDv7 text rule, the version is an exact
// semantic version.
const record::RecordSpec& describe(record::Tag<CardRef>);

// The named entries of the card reference writer: the object as a JSON value
// (kind, name, version, then space and uid when set) and as a YAML document.
Json card_ref_to_json_value(const CardRef& ref);
std::string write_card_ref_yaml(const CardRef& ref);

}  // namespace velk::spec

namespace velk::record {

template <>
struct Codec<spec::CardKind> : spec::CardKindCodec {};

}  // namespace velk::record
