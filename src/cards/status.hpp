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

const record::Enumeration<DriftBaselineState>& describe(record::Tag<DriftBaselineState>);

// Why a verification failed.
struct VerificationError {
  std::string code;
  std::string message;

  friend bool operator==(const VerificationError&, const VerificationError&) = default;
};

const record::RecordSpec& describe(record::Tag<VerificationError>);

// The drift baseline of a verification: its state, the data card it is
// built from and the error that made it fail.
struct DriftBaselineStatus {
  DriftBaselineState state = DriftBaselineState::Pending;
  spec::CardRef data;
  std::optional<VerificationError> error;

  friend bool operator==(const DriftBaselineStatus&, const DriftBaselineStatus&) = default;
};

const record::RecordSpec& describe(record::Tag<DriftBaselineStatus>);

// The verification side of a card's status: its binding ids (UUIDv7, in
// lowercase hyphenated form) and its drift baseline.
struct VerificationStatus {
  std::vector<std::string> binding_ids;
  std::optional<DriftBaselineStatus> baseline;

  friend bool operator==(const VerificationStatus&, const VerificationStatus&) = default;
};

const record::RecordSpec& describe(record::Tag<VerificationStatus>);

// The server-side status of a card.
struct Status {
  std::string phase;
  std::optional<std::string> message;
  std::optional<time::UtcInstant> updated_at;
  std::optional<VerificationStatus> verification;

  friend bool operator==(const Status&, const Status&) = default;
};

const record::RecordSpec& describe(record::Tag<Status>);

}  // namespace velk::cards
