#include "spec/verifier/drift_profile_check.hpp"

#include <string_view>
#include <unordered_set>

#include "base/value/key_hash.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::spec {

std::optional<DriftSpecViolation> check_drift_profile(const DriftSignal& signal, const DriftProfile& profile) {
  using Rule = DriftSpecViolation::Rule;
  const auto* metric = std::get_if<MetricSignal>(&signal);
  const auto* custom = std::get_if<CustomProfile>(&profile);
  if (metric && custom) {
    if (custom->metric_name != metric->name) {
      return DriftSpecViolation{Rule::CustomMetricNameMismatch, {custom->metric_name, metric->name}};
    }
    if (!is_valid_identifier(metric->name, kShortNameMinLength)) {
      return DriftSpecViolation{Rule::CustomMetricNameInvalid, {metric->name}};
    }
  }
  const auto* distribution = std::get_if<DistributionSignal>(&signal);
  const auto* psi = std::get_if<PsiProfile>(&profile);
  if (distribution && psi) {
    const std::unordered_set<std::string_view, json::NameHash> features(distribution->features.begin(),
                                                                        distribution->features.end());
    for (const auto& feature : psi->categorical_features) {
      if (!features.contains(feature)) {
        return DriftSpecViolation{Rule::UnknownCategoricalFeature, {feature}};
      }
    }
  }
  return std::nullopt;
}

}  // namespace velk::spec
