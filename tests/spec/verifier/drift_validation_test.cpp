#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "spec/verifier/drift_validation.hpp"
#include "spec/verifier/reading.hpp"

namespace velk::spec {
namespace {

constexpr const char* kDataRef = R"({"kind": "Data", "name": "rows", "version": "1.0.0"})";
constexpr const char* kPsi =
    R"({"kind": "Psi", "binning_strategy": {"kind": "Quantile", "n_bins": 10}, "threshold": {"kind": "Fixed", "value": 0.25}})";

std::string distribution_text(std::string baseline, std::string features) {
  return R"({"kind": "Distribution", "baseline_ref": )" + baseline + R"(, "features": )" + features + "}";
}

std::string metric(std::string name) { return R"({"kind": "Metric", "name": ")" + name + "\"}"; }

std::string custom_text(std::string name, std::string baseline = "1", std::string alert = "2") {
  return R"({"kind": "Custom", "metric_name": ")" + name + R"(", "baseline_value": )" + baseline +
         R"(, "alert_threshold": )" + alert + "}";
}

std::string psi_text(std::string n_bins, std::string threshold, std::string categorical = "[]") {
  return R"({"kind": "Psi", "binning_strategy": {"kind": "EqualWidth", "n_bins": )" + n_bins +
         R"(}, "categorical_features": )" + categorical + R"(, "threshold": )" + threshold + "}";
}

std::string spec(std::string method, std::string signal, std::string profile = "",
                 std::string condition = R"({"kind": "Statistical"})") {
  return R"({"method": ")" + method + R"(", "signal": )" + signal + R"(, "condition": )" + condition +
         (profile.empty() ? "" : R"(, "profile": )" + profile) + "}";
}

// "valid", or the error's text form and its details.
std::string drift_outcome(const std::string& document) {
  const auto violation = validate_drift_spec(read_spec_value<DriftSpec>(Json::parse(document)));
  if (!violation) return "valid";
  const VelkError error = drift_violation_to_error(*violation);
  return error.text() + " " + error.details().dump();
}

TEST(DriftValidationTest, RulesInOrder) {
  const std::string features = R"(["a", "b"])";
  const std::string fixed = R"({"kind": "Fixed", "value": 0.25})";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {spec("Custom", distribution_text(kDataRef, features), custom_text("m")),
       R"j([VELK_DRIFT_400_SIGNAL_METHOD_MISMATCH] signal Distribution is not compatible with method Custom {"signal":"Distribution","method":"Custom"})j"},
      {spec("Psi", metric("m"), kPsi),
       R"j([VELK_DRIFT_400_SIGNAL_METHOD_MISMATCH] signal Metric is not compatible with method Psi {"signal":"Metric","method":"Psi"})j"},
      {spec("Psi", distribution_text(R"({"kind": "Model", "name": "rows", "version": "1.0.0"})", features), kPsi),
       R"j([VELK_DRIFT_400_VALIDATION] baseline_ref.kind must be Data, got Model {"field":"signal.baseline_ref.kind","got":"Model","expected":"Data"})j"},
      {spec("Psi", distribution_text(R"({"sibling": {"kind": "Model", "name": "rows", "version": "1.0.0"}})", features),
            kPsi),
       R"j([VELK_DRIFT_400_VALIDATION] baseline_ref.kind must be Data, got Model {"field":"signal.baseline_ref.kind","got":"Model","expected":"Data"})j"},
      {spec("Psi", distribution_text(R"("data/rows.yaml")", "[]"), kPsi), "valid"},
      {spec("Psi", distribution_text(kDataRef, "[]"), kPsi),
       R"j([VELK_DRIFT_400_VALIDATION] Distribution signal must declare at least one feature {"field":"signal.features","reason":"missing"})j"},
      {spec("Psi", distribution_text(kDataRef, R"(["b", "a", "b"])"), kPsi),
       R"j([VELK_DRIFT_400_VALIDATION] Distribution features contain duplicate b {"field":"signal.features","duplicate":"b"})j"},
      {spec("Spc", distribution_text(kDataRef, features), "", R"({"kind": "Above", "limit": 1})"),
       R"j([VELK_DRIFT_400_VALIDATION] condition Above is not supported; use Statistical {"field":"condition","got":"Above","expected":"Statistical"})j"},
      {spec("Spc", distribution_text(kDataRef, features)),
       R"j([VELK_DRIFT_400_PROFILE_REQUIRED] profile is required for method Spc {"method":"Spc"})j"},
      {spec("Psi", distribution_text(kDataRef, features), R"({"kind": "Spc", "sample_size": 5})"),
       R"j([VELK_DRIFT_400_VALIDATION] profile variant Spc does not match method Psi {"field":"profile.kind","profile":"Spc","method":"Psi"})j"},
      {spec("Psi", distribution_text(kDataRef, features), psi_text("1", R"({"kind": "Fixed", "value": -1})")),
       R"j([VELK_DRIFT_400_VALIDATION] PSI bin count must be in [2, 1000] {"field":"profile.binning_strategy.n_bins","min":2,"max":1000})j"},
      {spec("Psi", distribution_text(kDataRef, features), psi_text("1001", fixed)),
       R"j([VELK_DRIFT_400_VALIDATION] PSI bin count must be in [2, 1000] {"field":"profile.binning_strategy.n_bins","min":2,"max":1000})j"},
      {spec("Psi", distribution_text(kDataRef, features), psi_text("2", fixed)), "valid"},
      {spec("Psi", distribution_text(kDataRef, features), psi_text("1000", fixed)), "valid"},
      {spec("Psi", distribution_text(kDataRef, features), psi_text("10", R"({"kind": "Fixed", "value": 0})")),
       R"j([VELK_DRIFT_400_VALIDATION] PSI fixed threshold must be positive and finite {"field":"profile.threshold.value","expected":"positive finite value"})j"},
      {spec("Psi", distribution_text(kDataRef, features), psi_text("10", R"({"kind": "Fixed", "value": 5e-324})")),
       "valid"},
      {spec("Psi", distribution_text(kDataRef, features), psi_text("10", R"({"kind": "ChiSquare", "alpha": 0})")),
       R"j([VELK_DRIFT_400_VALIDATION] PSI threshold alpha must be finite and in (0, 1) {"field":"alpha","expected":"finite value in (0, 1)"})j"},
      {spec("Psi", distribution_text(kDataRef, features), psi_text("10", R"({"kind": "Normal", "alpha": 1})")),
       R"j([VELK_DRIFT_400_VALIDATION] PSI threshold alpha must be finite and in (0, 1) {"field":"alpha","expected":"finite value in (0, 1)"})j"},
      {spec("Psi", distribution_text(kDataRef, features), psi_text("10", R"({"kind": "Normal", "alpha": 0.05})")),
       "valid"},
      {spec("Spc", distribution_text(kDataRef, features), R"({"kind": "Spc", "sample_size": 1})"),
       R"j([VELK_DRIFT_400_VALIDATION] SPC sample_size must be >= 2 {"field":"profile.sample_size","expected":">= 2"})j"},
      {spec("Spc", distribution_text(kDataRef, features), R"({"kind": "Spc", "sample_size": 2})"), "valid"},
      {spec("Custom", metric("m"), custom_text(" \\t\xe3\x80\x80")),
       R"j([VELK_DRIFT_400_VALIDATION] Custom profile metric_name must be non-empty {"field":"profile.metric_name","reason":"empty"})j"},
      {spec("Custom", metric("m"), custom_text("m", "1", "-0.5")),
       R"j([VELK_DRIFT_400_VALIDATION] Custom profile baseline_value or alert_threshold not finite, or alert_threshold negative {"fields":["profile.baseline_value","profile.alert_threshold"],"expected":"finite values and alert_threshold >= 0"})j"},
      {spec("Custom", metric("m"), custom_text("m", "1", "0")), "valid"},
      {spec("Custom", metric("m"), custom_text("m", "1", "-0.0")), "valid"},
      {spec("Custom", metric("cpu"), custom_text("cpu_load")),
       R"j([VELK_DRIFT_400_VALIDATION] Custom profile metric_name cpu_load does not match signal name cpu {"fields":["signal.name","profile.metric_name"],"signal":"cpu","profile":"cpu_load"})j"},
      {spec("Custom", metric("cpu"), custom_text("cpu")), "valid"},
      {spec("Custom", metric("Cpu"), custom_text("Cpu")),
       R"j([VELK_DRIFT_400_VALIDATION] Custom metric name Cpu is not a valid feature name {"field":"profile.metric_name","got":"Cpu","expected":"feature name"})j"},
      {spec("Custom", metric(" cpu "), custom_text(" cpu ")),
       R"j([VELK_DRIFT_400_VALIDATION] Custom metric name  cpu  is not a valid feature name {"field":"profile.metric_name","got":" cpu ","expected":"feature name"})j"},
      {spec("Psi", distribution_text(kDataRef, features), psi_text("10", fixed, R"(["a", "c"])")),
       R"j([VELK_DRIFT_400_VALIDATION] PSI categorical feature c is not a signal feature {"field":"profile.categorical_features","unknown":"c"})j"},
      {spec("Psi", distribution_text(R"("data/rows.yaml")", "[]"), psi_text("10", fixed, R"(["a"])")),
       R"j([VELK_DRIFT_400_VALIDATION] PSI categorical feature a is not a signal feature {"field":"profile.categorical_features","unknown":"a"})j"},
  };
  for (const auto& [document, outcome] : cases) EXPECT_EQ(drift_outcome(document), outcome) << document;
}

TEST(DriftValidationTest, NonFiniteCustomValues) {
  DriftSpec drift;
  drift.method = DriftMethod::Custom;
  drift.signal = DriftSignal(MetricSignal{"m"});
  drift.condition = DriftCondition(StatisticalCondition{});
  for (const auto& [baseline, alert] :
       std::vector<std::pair<double, double>>{{std::nan(""), 1}, {1, std::numeric_limits<double>::infinity()}}) {
    drift.profile = DriftProfile(CustomProfile{"m", baseline, alert});
    const auto violation = validate_drift_spec(drift);
    ASSERT_TRUE(violation.has_value());
    EXPECT_EQ(violation->rule, DriftSpecViolation::Rule::CustomValues);
  }
}

}  // namespace
}  // namespace velk::spec
