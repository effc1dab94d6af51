#pragma once

#include <optional>
#include <vector>

#include "base/json/json.hpp"
#include "base/record/record.hpp"
#include "spec/common/inlineable_ref.hpp"
#include "spec/common/ref.hpp"

namespace velk::spec {

// A Trigger or Operator reference of a binding; a body written inline is
// kept as the JSON it was written as, once it reads as that card's spec.
using InlineSpecRef = InlineableRef<Json>;

// One Verifier bound to a subject card: the verifier, optionally the
// Trigger it runs on, and the Operators that act when it fails.
struct VerificationBinding {
  Ref verifier;
  std::optional<InlineSpecRef> runs_on;
  std::vector<InlineSpecRef> on_failure;
  friend bool operator==(const VerificationBinding&, const VerificationBinding&) = default;
};

const record::RecordSpec& describe(record::Tag<VerificationBinding>);

}  // namespace velk::spec
