#include "cards/status.hpp"

namespace velk::cards {

const record::Enumeration<DriftBaselineState>& describe(record::Tag<DriftBaselineState>) {
  static const record::Enumeration<DriftBaselineState> spec("DriftBaselineState",
                                                            {
                                                                {DriftBaselineState::Pending, "pending"},
                                                                {DriftBaselineState::Building, "building"},
                                                                {DriftBaselineState::Ready, "ready"},
                                                                {DriftBaselineState::Failed, "failed"},
                                                            });
  return spec;
}

const record::RecordSpec& describe(record::Tag<VerificationError>) {
  using namespace velk::record;
  static const RecordSpec spec("VerificationError", Unknown::Ignore,
                               {
                                   required<&VerificationError::code>("code"),
                                   required<&VerificationError::message>("message"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<DriftBaselineStatus>) {
  using namespace velk::record;
  static const RecordSpec spec("DriftBaselineStatus", Unknown::Ignore,
                               {
                                   required<&DriftBaselineStatus::state>("state"),
                                   required<&DriftBaselineStatus::data>("data"),
                                   optional<&DriftBaselineStatus::error>("error"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<VerificationStatus>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "VerificationStatus", Unknown::Ignore,
      {
          defaulted_unless_empty<&VerificationStatus::binding_ids, record::ListCodec<BindingIdCodec>>("binding_ids"),
          optional<&VerificationStatus::baseline>("baseline"),
      });
  return spec;
}

const record::RecordSpec& describe(record::Tag<Status>) {
  using namespace velk::record;
  static const RecordSpec spec("Status", Unknown::Ignore,
                               {
                                   required<&Status::phase>("phase"),
                                   optional<&Status::message>("message"),
                                   optional<&Status::updated_at, record::OptionalCodec<UtcInstantCodec>>("updated_at"),
                                   optional<&Status::verification>("verification"),
                               });
  return spec;
}

}  // namespace velk::cards
