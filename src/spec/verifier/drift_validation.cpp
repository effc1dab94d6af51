#include "spec/verifier/drift_validation.hpp"

#include <cmath>
#include <set>

#include "spec/identity/identifier_rules.hpp"
#include "spec/verifier/drift_profile_check.hpp"

namespace velk::spec {

namespace {

using Rule = DriftSpecViolation::Rule;

constexpr std::uint32_t kMinBins = 2;
constexpr std::uint32_t kMaxBins = 1000;
constexpr std::uint32_t kMinSampleSize = 2;

DriftSpecViolation violation(Rule rule, std::vector<std::string> payload = {}) {
  return DriftSpecViolation{rule, std::move(payload)};
}

std::string name(std::string_view text) { return std::string(text); }

bool method_takes(DriftMethod method, const DriftSignal& signal) {
  return std::holds_alternative<MetricSignal>(signal) == (method == DriftMethod::Custom);
}

std::optional<DriftSpecViolation> check_distribution(const DistributionSignal& signal) {
  const CardRef* card = named_card(signal.baseline_ref);
  if (card == nullptr) return std::nullopt;
  if (card->kind != CardKind::Data) return violation(Rule::BaselineRefKind, {name(card_kind_name(card->kind))});
  if (signal.features.empty()) return violation(Rule::MissingFeatures);
  std::set<std::string> seen;
  for (const auto& feature : signal.features) {
    if (!seen.insert(feature).second) return violation(Rule::DuplicateFeature, {feature});
  }
  return std::nullopt;
}

std::optional<DriftSpecViolation> check_psi(const PsiProfile& profile) {
  const auto bins = bin_count_of(profile.binning_strategy);
  if (bins < kMinBins || bins > kMaxBins) return violation(Rule::PsiBinCount);
  if (const auto* fixed = std::get_if<FixedThreshold>(&profile.threshold)) {
    if (!std::isfinite(fixed->value) || !(fixed->value > 0)) return violation(Rule::PsiFixedThreshold);
    return std::nullopt;
  }
  const auto* chi_square = std::get_if<ChiSquareThreshold>(&profile.threshold);
  const double alpha = chi_square != nullptr ? chi_square->alpha : std::get<NormalThreshold>(profile.threshold).alpha;
  if (!std::isfinite(alpha) || !(alpha > 0 && alpha < 1)) return violation(Rule::PsiThresholdRange, {"alpha"});
  return std::nullopt;
}

// White_Space characters of Unicode at either end.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
      c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    out.push_back(c);
    at += length;
  }
  return out;
}

bool blank(std::string_view text) {
  for (char32_t c : decode(text)) {
    if (!is_white_space(c)) return false;
  }
  return true;
}

std::optional<DriftSpecViolation> check_custom(const CustomProfile& profile) {
  if (blank(profile.metric_name)) return violation(Rule::CustomMetricNameEmpty);
  if (!std::isfinite(profile.baseline_value) || !std::isfinite(profile.alert_threshold) ||
      profile.alert_threshold < 0) {
    return violation(Rule::CustomValues);
  }
  return std::nullopt;
}

std::optional<DriftSpecViolation> check_profile(const DriftProfile& profile) {
  if (const auto* psi = std::get_if<PsiProfile>(&profile)) return check_psi(*psi);
  if (const auto* spc = std::get_if<SpcProfile>(&profile)) {
    if (spc->sample_size < kMinSampleSize) return violation(Rule::SpcSampleSize);
    return std::nullopt;
  }
  return check_custom(std::get<CustomProfile>(profile));
}

Json object_of(std::initializer_list<std::pair<const char*, Json>> members) {
  Json details = Json::object();
  for (const auto& [key, value] : members) details[key] = value;
  return details;
}

}  // namespace

std::optional<DriftSpecViolation> validate_drift_spec(const DriftSpec& spec) {
  const std::string method = name(drift_method_name(spec.method));
  if (!method_takes(spec.method, spec.signal)) {
    return violation(Rule::SignalMethodMismatch, {name(signal_kind_name(spec.signal)), method});
  }
  if (const auto* distribution = std::get_if<DistributionSignal>(&spec.signal)) {
    if (auto broken = check_distribution(*distribution)) return broken;
  }
  if (!std::holds_alternative<StatisticalCondition>(spec.condition)) {
    return violation(Rule::UnsupportedCondition, {name(condition_kind_name(spec.condition))});
  }
  if (!spec.profile) return violation(Rule::ProfileRequired, {method});
  if (static_cast<DriftMethod>(spec.profile->index()) != spec.method) {
    return violation(Rule::ProfileMethodMismatch, {name(profile_kind_name(*spec.profile)), method});
  }
  if (auto broken = check_profile(*spec.profile)) return broken;
  return check_drift_profile(spec.signal, *spec.profile);
}

VelkError drift_violation_to_error(const DriftSpecViolation& violation) {
  const auto& p = violation.payload;
  const auto at = [&](std::size_t i) { return p.at(i); };
  switch (violation.rule) {
    case Rule::SignalMethodMismatch:
      return VelkError(VelkErrorKind::DriftSignalMethodMismatch,
                       "signal " + at(0) + " is not compatible with method " + at(1),
                       object_of({{"signal", at(0)}, {"method", at(1)}}));
    case Rule::BaselineRefKind:
      return VelkError(VelkErrorKind::DriftValidation, "baseline_ref.kind must be Data, got " + at(0),
                       object_of({{"field", "signal.baseline_ref.kind"}, {"got", at(0)}, {"expected", "Data"}}));
    case Rule::MissingFeatures:
      return VelkError(VelkErrorKind::DriftValidation, "Distribution signal must declare at least one feature",
                       object_of({{"field", "signal.features"}, {"reason", "missing"}}));
    case Rule::DuplicateFeature:
      return VelkError(VelkErrorKind::DriftValidation, "Distribution features contain duplicate " + at(0),
                       object_of({{"field", "signal.features"}, {"duplicate", at(0)}}));
    case Rule::ProfileRequired:
      return VelkError(VelkErrorKind::DriftProfileRequired, "profile is required for method " + at(0),
                       object_of({{"method", at(0)}}));
    case Rule::ProfileMethodMismatch:
      return VelkError(VelkErrorKind::DriftValidation, "profile variant " + at(0) + " does not match method " + at(1),
                       object_of({{"field", "profile.kind"}, {"profile", at(0)}, {"method", at(1)}}));
    case Rule::UnsupportedCondition:
      return VelkError(VelkErrorKind::DriftValidation, "condition " + at(0) + " is not supported; use Statistical",
                       object_of({{"field", "condition"}, {"got", at(0)}, {"expected", "Statistical"}}));
    case Rule::PsiThresholdRange:
      return VelkError(VelkErrorKind::DriftValidation, "PSI threshold " + at(0) + " must be finite and in (0, 1)",
                       object_of({{"field", at(0)}, {"expected", "finite value in (0, 1)"}}));
    case Rule::PsiFixedThreshold:
      return VelkError(VelkErrorKind::DriftValidation, "PSI fixed threshold must be positive and finite",
                       object_of({{"field", "profile.threshold.value"}, {"expected", "positive finite value"}}));
    case Rule::PsiBinCount:
      return VelkError(VelkErrorKind::DriftValidation, "PSI bin count must be in [2, 1000]",
                       object_of({{"field", "profile.binning_strategy.n_bins"}, {"min", kMinBins}, {"max", kMaxBins}}));
    case Rule::SpcSampleSize:
      return VelkError(VelkErrorKind::DriftValidation, "SPC sample_size must be >= 2",
                       object_of({{"field", "profile.sample_size"}, {"expected", ">= 2"}}));
    case Rule::CustomMetricNameEmpty:
      return VelkError(VelkErrorKind::DriftValidation, "Custom profile metric_name must be non-empty",
                       object_of({{"field", "profile.metric_name"}, {"reason", "empty"}}));
    case Rule::CustomValues:
      return VelkError(VelkErrorKind::DriftValidation,
                       "Custom profile baseline_value or alert_threshold not finite, or alert_threshold negative",
                       object_of({{"fields", Json::array({"profile.baseline_value", "profile.alert_threshold"})},
                                  {"expected", "finite values and alert_threshold >= 0"}}));
    case Rule::CustomMetricNameMismatch:
      return VelkError(VelkErrorKind::DriftValidation,
                       "Custom profile metric_name " + at(0) + " does not match signal name " + at(1),
                       object_of({{"fields", Json::array({"signal.name", "profile.metric_name"})},
                                  {"signal", at(1)},
                                  {"profile", at(0)}}));
    case Rule::CustomMetricNameInvalid:
      return VelkError(VelkErrorKind::DriftValidation, "Custom metric name " + at(0) + " is not a valid feature name",
                       object_of({{"field", "profile.metric_name"}, {"got", at(0)}, {"expected", "feature name"}}));
    case Rule::UnknownCategoricalFeature:
      return VelkError(VelkErrorKind::DriftValidation, "PSI categorical feature " + at(0) + " is not a signal feature",
                       object_of({{"field", "profile.categorical_features"}, {"unknown", at(0)}}));
  }
  throw std::logic_error("unknown drift rule");
}

}  // namespace velk::spec
