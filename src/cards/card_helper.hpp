#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "cards/member_codecs.hpp"
#include "cards/metadata.hpp"
#include "cards/relationships.hpp"
#include "cards/status.hpp"
#include "spec/identity/api_version.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::cards {

using spec::kApiVersion;

// The card envelope with its spec as a JSON value: as read, before the
// spec is read by kind, and as written, once the spec has been written.
struct CardHelper {
  std::string api_version{kApiVersion};
  spec::CardKind kind = spec::CardKind::Data;
  Metadata metadata;
  Json spec;
  Relationships relationships;
  std::optional<Status> status;

  friend bool operator==(const CardHelper&, const CardHelper&) = default;
};

// The members of a card envelope, for an envelope type holding its spec as
// `SpecCodec` reads or writes it. "relationships" is always written, as {}
// when all four lists are empty.
template <typename Envelope, typename SpecCodec>
std::vector<record::MemberSpec> envelope_members() {
  using namespace velk::record;
  return {
      defaulted<&Envelope::api_version>("apiVersion"),
      required<&Envelope::kind>("kind"),
      required<&Envelope::metadata>("metadata"),
      required<&Envelope::spec, SpecCodec>("spec"),
      defaulted<&Envelope::relationships>("relationships"),
      optional<&Envelope::status>("status"),
  };
}

const record::RecordSpec& describe(record::Tag<CardHelper>);

}  // namespace velk::cards
