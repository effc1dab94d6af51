#pragma once

#include <optional>
#include <string>

#include "base/json/json.hpp"
#include "base/record/record.hpp"
#include "cards/member_codecs.hpp"
#include "cards/metadata.hpp"
#include "cards/relationships.hpp"
#include "cards/status.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::cards {

inline constexpr std::string_view kApiVersion = "velk/v1";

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

// "relationships" is always written, as {} when all four lists are empty.
inline const record::RecordSpec& describe(record::Tag<CardHelper>) {
  using namespace velk::record;
  static const RecordSpec spec("CardHelper", Unknown::Ignore,
                               {
                                   defaulted<&CardHelper::api_version>("apiVersion"),
                                   required<&CardHelper::kind>("kind"),
                                   required<&CardHelper::metadata>("metadata"),
                                   required<&CardHelper::spec>("spec"),
                                   defaulted<&CardHelper::relationships>("relationships"),
                                   leave_off(optional<&CardHelper::status>("status")),
                               });
  return spec;
}

}  // namespace velk::cards
