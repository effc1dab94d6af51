#pragma once

#include <optional>
#include <vector>

#include "base/json/json.hpp"
#include "base/record/record.hpp"
#include "spec/verifier/target_ref.hpp"

namespace velk::spec {

// One Verifier bound to a subject card: the verifier, optionally the
// Trigger it runs on, and the Operators that act when it fails.
struct VerificationBinding {
  TargetRef verifier;
  std::optional<InlineTargetRef> runs_on;
  std::vector<InlineTargetRef> on_failure;
  friend bool operator==(const VerificationBinding&, const VerificationBinding&) = default;
};

const record::RecordSpec& describe(record::Tag<VerificationBinding>);

// A `verified_by` list.
std::vector<VerificationBinding> read_verification_bindings(const Json& value);

}  // namespace velk::spec
