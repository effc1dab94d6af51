#include "client/registry/registration_reply.hpp"

#include "spec/identity/card_ref_record.hpp"
#include "spec/identity/rule_codecs.hpp"
#include "spec/identity/url_json.hpp"

namespace velk::client {

const record::Enumeration<RegistrationOutcomeKind>& describe(record::Tag<RegistrationOutcomeKind>) {
  static const record::Enumeration<RegistrationOutcomeKind> spec(
      "RegistrationOutcomeKind", {{RegistrationOutcomeKind::Registered, "registered"},
                                  {RegistrationOutcomeKind::IdempotentNoop, "idempotent_noop"},
                                  {RegistrationOutcomeKind::Deduplicated, "deduplicated"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<CardRegistrationOutcome>) {
  using namespace record;
  static const RecordSpec spec(
      "CardRegistrationOutcome", Unknown::Refuse, LeaveOff::DefaultedOnly,
      {
          required<&CardRegistrationOutcome::card_ref>("card_ref"),
          required<&CardRegistrationOutcome::spec_hash>("spec_hash"),
          optional<&CardRegistrationOutcome::artifact_hash>("artifact_hash"),
          required<&CardRegistrationOutcome::status>("status"),
          required<&CardRegistrationOutcome::outcome>("outcome"),
          optional<&CardRegistrationOutcome::card_blob_uri, OptionalCodec<spec::UrlJsonCodec>>("card_blob_uri"),
      });
  return spec;
}

const record::RecordSpec& describe(record::Tag<CardUploadEntry>) {
  using namespace record;
  static const RecordSpec spec("CardUploadEntry", Unknown::Refuse,
                               {
                                   required<&CardUploadEntry::relative_path, spec::ArtifactPathCodec>("relative_path"),
                                   required<&CardUploadEntry::upload_id, UploadIdCodec>("upload_id"),
                                   required<&CardUploadEntry::plan>("plan"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<CardUploadPlan>) {
  using namespace record;
  static const RecordSpec spec("CardUploadPlan", Unknown::Refuse,
                               {
                                   required<&CardUploadPlan::card_ref>("card_ref"),
                                   required<&CardUploadPlan::entries>("entries"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<CreateCardResponse>) {
  using namespace record;
  static const RecordSpec spec("CreateCardResponse", Unknown::Refuse,
                               {
                                   required<&CreateCardResponse::root>("root"),
                                   required<&CreateCardResponse::outcomes>("outcomes"),
                                   required<&CreateCardResponse::upload_plans>("upload_plans"),
                               });
  return spec;
}

CreateCardResponse read_create_card_response_json(std::string_view text) {
  return record::read_from_text<CreateCardResponse>(text);
}

}  // namespace velk::client
