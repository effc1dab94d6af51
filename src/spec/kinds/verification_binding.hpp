#pragma once

#include <optional>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/common/inlineable_ref.hpp"
#include "spec/common/ref.hpp"
#include "spec/kinds/operator_spec.hpp"
#include "spec/kinds/trigger_spec.hpp"

namespace velk::spec {

// The Trigger of a binding: a reference, or a Trigger card's spec written
// inline.
using InlineTriggerRef = InlineableRef<TriggerSpec>;

// An Operator of a binding: a reference, or an Operator card's spec written
// inline.
using InlineOperatorRef = InlineableRef<OperatorSpec>;

// One Verifier bound to a subject card: the verifier, optionally the
// Trigger it runs on, and the Operators that act when it fails. An inline
// Trigger or Operator is written by its card's own spec writer.
struct VerificationBinding {
  Ref verifier;
  std::optional<InlineTriggerRef> runs_on;
  std::vector<InlineOperatorRef> on_failure;
  friend bool operator==(const VerificationBinding&, const VerificationBinding&) = default;
};

const record::RecordSpec& describe(record::Tag<VerificationBinding>);

}  // namespace velk::spec
