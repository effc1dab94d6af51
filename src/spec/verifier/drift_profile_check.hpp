#pragma once

// The check that a drift profile fits its signal: a Custom profile watches
// the metric the signal names, a Psi profile's categorical features are
// features of the signal.

#include <optional>

#include "spec/verifier/drift_spec.hpp"
#include "spec/verifier/drift_validation.hpp"

namespace velk::spec {

// The first mismatch: CustomMetricNameMismatch (metric name, signal name),
// CustomMetricNameInvalid (name) or UnknownCategoricalFeature (feature).
// Other pairs of signal and profile pass.
std::optional<DriftSpecViolation> check_drift_profile(const DriftSignal& signal, const DriftProfile& profile);

}  // namespace velk::spec
