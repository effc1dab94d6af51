#include "client/registry/card_list_records.hpp"

#include <array>
#include <utility>

#include "spec/identity/card_ref_record.hpp"
#include "spec/identity/identifier_codecs.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::spec {

const record::Enumeration<CardLifecycleStatus>& describe(record::Tag<CardLifecycleStatus>) {
  static const record::Enumeration<CardLifecycleStatus> spec("CardStatus",
                                                             {{CardLifecycleStatus::Pending, "pending"},
                                                              {CardLifecycleStatus::Active, "active"},
                                                              {CardLifecycleStatus::Deprecated, "deprecated"},
                                                              {CardLifecycleStatus::Failed, "failed"},
                                                              {CardLifecycleStatus::Expired, "expired"},
                                                              {CardLifecycleStatus::Deleted, "deleted"}});
  return spec;
}

}  // namespace velk::spec

namespace velk::client {
namespace {

constexpr std::array<std::string_view, 6> kStatusNames = {"pending", "active",  "deprecated",
                                                          "failed",  "expired", "deleted"};

struct VersionTextCodec {
  static std::string read(record::Source& source) { return spec::read_version_text_json(source); }
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

}  // namespace

std::string_view card_status_name(CardStatus status) { return kStatusNames[static_cast<std::size_t>(status)]; }

CardStatus match_card_status_name(std::string_view text) {
  return record::read_from_value<CardStatus>(Json(std::string(text)));
}

CardStatus read_card_status_filter(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return match_card_status_name(lowered);
}

const record::RecordSpec& describe(record::Tag<CardSummary>) {
  using namespace record;
  static const RecordSpec spec("CardSummary", Unknown::Refuse, LeaveOff::Nothing,
                               {
                                   required<&CardSummary::card_uid, spec::UuidV7TextCodec>("card_uid"),
                                   required<&CardSummary::kind>("kind"),
                                   required<&CardSummary::space, spec::IdentifierTextCodec>("space"),
                                   required<&CardSummary::name, spec::IdentifierTextCodec>("name"),
                                   required<&CardSummary::version, VersionTextCodec>("version"),
                                   required<&CardSummary::spec_hash>("spec_hash"),
                                   optional<&CardSummary::artifact_hash>("artifact_hash"),
                                   required<&CardSummary::status>("status"),
                                   required<&CardSummary::created_at, spec::UtcInstantCodec>("created_at"),
                                   required<&CardSummary::updated_at, spec::UtcInstantCodec>("updated_at"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ListCardsResponse>) {
  using namespace record;
  static const RecordSpec spec("ListCardsResponse", Unknown::Refuse, LeaveOff::Nothing,
                               {
                                   required<&ListCardsResponse::items>("items"),
                                   optional<&ListCardsResponse::next_cursor>("next_cursor"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<DeleteCardResponse>) {
  using namespace record;
  static const RecordSpec spec("DeleteCardResponse", Unknown::Refuse,
                               {
                                   required<&DeleteCardResponse::card_uid, spec::UuidV7TextCodec>("card_uid"),
                                   required<&DeleteCardResponse::deleted>("deleted"),
                               });
  return spec;
}

ListCardsResponse read_list_cards_response_json(std::string_view text) {
  return record::read_from_text<ListCardsResponse>(text);
}

DeleteCardResponse read_delete_card_response_json(std::string_view text) {
  return record::read_from_text<DeleteCardResponse>(text);
}

}  // namespace velk::client
