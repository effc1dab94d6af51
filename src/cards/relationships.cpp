#include "cards/relationships.hpp"

namespace velk::cards {

const record::RecordSpec& describe(record::Tag<CardRelationship>) {
  using namespace velk::record;
  static const RecordSpec spec("CardRelationship", Unknown::Ignore,
                               {
                                   required<&CardRelationship::ref>("ref"),
                                   optional<&CardRelationship::alias>("alias"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<Relationships>) {
  using namespace velk::record;
  static const RecordSpec spec("Relationships", Unknown::Ignore,
                               {
                                   defaulted_unless_empty<&Relationships::outbound>("outbound"),
                                   defaulted_unless_empty<&Relationships::outbound_refs>("outbound_refs"),
                                   defaulted_unless_empty<&Relationships::inbound>("inbound"),
                                   defaulted_unless_empty<&Relationships::inbound_refs>("inbound_refs"),
                               });
  return spec;
}

}  // namespace velk::cards
