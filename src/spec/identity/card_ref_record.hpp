#pragma once

// The JSON record forms of card kinds and card references.

#include "base/record/record.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/identifier_codecs.hpp"

namespace velk::spec {

// A card kind is written as its name; another name reads as "unknown
// variant `<name>`, expected one of `Data`, ... `External`".
inline const record::Enumeration<CardKind>& describe(record::Tag<CardKind>) {
  static const record::Enumeration<CardKind> spec("CardKind", [] {
    std::vector<std::pair<CardKind, std::string_view>> values;
    for (CardKind kind : kAllCardKinds) values.emplace_back(kind, card_kind_name(kind));
    return values;
  }());
  return spec;
}

// A card reference: an object with `kind`, `name` and `version` required,
// `space` and `uid` optional and other members ignored, or an array in that
// order with at least the first three. The name and space follow the
// identifier rule, the uid the UUIDv7 text rule, the version is an exact
// semantic version.
inline const record::RecordSpec& describe(record::Tag<CardRef>) {
  using namespace velk::record;
  static const RecordSpec spec("CardRef", Unknown::Ignore,
                               {
                                   required<&CardRef::kind>("kind"),
                                   required<&CardRef::name>("name"),
                                   required<&CardRef::version>("version"),
                                   leave_off(optional<&CardRef::space>("space")),
                                   leave_off(optional<&CardRef::uid>("uid")),
                               });
  return spec;
}

}  // namespace velk::spec
