#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "cards/member_codecs.hpp"
#include "cards/relationships.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::cards {

enum class DriftBaselineState { Pending, Building, Ready, Failed };

inline const record::Enumeration<DriftBaselineState>& describe(record::Tag<DriftBaselineState>) {
  static const record::Enumeration<DriftBaselineState> spec("DriftBaselineState",
                                                            {
                                                                {DriftBaselineState::Pending, "pending"},
                                                                {DriftBaselineState::Building, "building"},
                                                                {DriftBaselineState::Ready, "ready"},
                                                                {DriftBaselineState::Failed, "failed"},
                                                            });
  return spec;
}

// Why a verification failed.
struct VerificationError {
  std::string code;
  std::string message;

  friend bool operator==(const VerificationError&, const VerificationError&) = default;
};

inline const record::RecordSpec& describe(record::Tag<VerificationError>) {
  using namespace velk::record;
  static const RecordSpec spec("VerificationError", Unknown::Ignore,
                               {
                                   required<&VerificationError::code>("code"),
                                   required<&VerificationError::message>("message"),
                               });
  return spec;
}

// The drift baseline of a verification: its state, the data card it is
// built from and the error that made it fail.
struct DriftBaselineStatus {
  DriftBaselineState state = DriftBaselineState::Pending;
  spec::CardRef data;
  std::optional<VerificationError> error;

  friend bool operator==(const DriftBaselineStatus&, const DriftBaselineStatus&) = default;
};

inline const record::RecordSpec& describe(record::Tag<DriftBaselineStatus>) {
  using namespace velk::record;
  static const RecordSpec spec("DriftBaselineStatus", Unknown::Ignore,
                               {
                                   required<&DriftBaselineStatus::state>("state"),
                                   required<&DriftBaselineStatus::data>("data"),
                                   leave_off(optional<&DriftBaselineStatus::error>("error")),
                               });
  return spec;
}

// The verification side of a card's status: its binding ids (UUIDv7, in
// lowercase hyphenated form) and its drift baseline.
struct VerificationStatus {
  std::vector<std::string> binding_ids;
  std::optional<DriftBaselineStatus> baseline;

  friend bool operator==(const VerificationStatus&, const VerificationStatus&) = default;
};

inline const record::RecordSpec& describe(record::Tag<VerificationStatus>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "VerificationStatus", Unknown::Ignore,
      {
          defaulted_unless_empty<&VerificationStatus::binding_ids, record::ListCodec<BindingIdCodec>>("binding_ids"),
          leave_off(optional<&VerificationStatus::baseline>("baseline")),
      });
  return spec;
}

// The server-side status of a card.
struct Status {
  std::string phase;
  std::optional<std::string> message;
  std::optional<time::UtcInstant> updated_at;
  std::optional<VerificationStatus> verification;

  friend bool operator==(const Status&, const Status&) = default;
};

inline const record::RecordSpec& describe(record::Tag<Status>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "Status", Unknown::Ignore,
      {
          required<&Status::phase>("phase"),
          leave_off(optional<&Status::message>("message")),
          leave_off(optional<&Status::updated_at, record::OptionalCodec<UtcInstantCodec>>("updated_at")),
          leave_off(optional<&Status::verification>("verification")),
      });
  return spec;
}

}  // namespace velk::cards
