#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "cards/member_codecs.hpp"
#include "cards/yaml_shapes.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/identity/identifier_codecs.hpp"

namespace velk::cards {

// A card reference as an envelope holds it (the card reference record),
// with an empty YAML value read as a record without members.
struct EnvelopeCardRefCodec {
  static const record::RecordSpec& record_spec() { return describe(record::Tag<spec::CardRef>{}); }
  static spec::CardRef read(record::Source& source) {
    spec::CardRef ref;
    if (yaml_empty_record(source, record_spec().label)) {
      const Json no_members = Json::object();
      record::ParsedSource empty(no_members, record::Form::Parsed, record::kYamlFlavour);
      record::read_record(empty, record_spec(), &ref, record_spec().label);
      return ref;
    }
    record::read_record(source, record_spec(), &ref, record_spec().label);
    return ref;
  }
  static void write(record::Sink& sink, const spec::CardRef& ref) { record::write_record(sink, record_spec(), &ref); }
};

// One related card and the alias it goes by.
struct CardRelationship {
  spec::CardRef ref;
  std::optional<std::string> alias;

  friend bool operator==(const CardRelationship&, const CardRelationship&) = default;
};

inline const record::RecordSpec& describe(record::Tag<CardRelationship>) {
  using namespace velk::record;
  static const RecordSpec spec("CardRelationship", Unknown::Ignore,
                               {
                                   required<&CardRelationship::ref, EnvelopeCardRefCodec>("ref"),
                                   leave_off(optional<&CardRelationship::alias>("alias")),
                               });
  return spec;
}

using TextListCodec = YamlEmptyCollectionCodec<record::ListCodec<record::Codec<std::string>>>;
using RelationshipListCodec = YamlEmptyCollectionCodec<record::ListCodec<YamlRecordCodec<CardRelationship>>>;

// The cards a card points to and is pointed at by, as texts and as
// references.
struct Relationships {
  std::vector<std::string> outbound;
  std::vector<CardRelationship> outbound_refs;
  std::vector<std::string> inbound;
  std::vector<CardRelationship> inbound_refs;

  friend bool operator==(const Relationships&, const Relationships&) = default;
};

inline const record::RecordSpec& describe(record::Tag<Relationships>) {
  using namespace velk::record;
  static const RecordSpec spec("Relationships", Unknown::Ignore,
                               {
                                   defaulted_unless_empty<&Relationships::outbound, TextListCodec>("outbound"),
                                   defaulted_unless_empty<&Relationships::outbound_refs, RelationshipListCodec>(
                                       "outbound_refs"),
                                   defaulted_unless_empty<&Relationships::inbound, TextListCodec>("inbound"),
                                   defaulted_unless_empty<&Relationships::inbound_refs, RelationshipListCodec>(
                                       "inbound_refs"),
                               });
  return spec;
}

}  // namespace velk::cards
