#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/value/json.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/verifier/drift_spec.hpp"

namespace velk::spec {

// The first rule a drift spec breaks: which rule, and the names its message
// and details carry, in the order of the message.
struct DriftSpecViolation {
  enum class Rule {
    SignalMethodMismatch,
    BaselineRefKind,
    MissingFeatures,
    DuplicateFeature,
    ProfileRequired,
    ProfileMethodMismatch,
    UnsupportedCondition,
    PsiThresholdRange,
    PsiFixedThreshold,
    PsiBinCount,
    SpcSampleSize,
    CustomMetricNameEmpty,
    CustomValues,
    CustomMetricNameMismatch,
    CustomMetricNameInvalid,
    UnknownCategoricalFeature,
  };

  Rule rule;
  std::vector<std::string> payload;

  friend bool operator==(const DriftSpecViolation&, const DriftSpecViolation&) = default;
};

// The rules that make a drift spec usable, tested in a fixed order; the
// first broken one is returned.
std::optional<DriftSpecViolation> validate_drift_spec(const DriftSpec& spec);

// The platform error of a violation, with its message and details object.
VelkError drift_violation_to_error(const DriftSpecViolation& violation);

}  // namespace velk::spec
