// The drift profile check as the loader and the card classes call it alone:
// a profile against the signal it watches.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "spec/verifier/drift_profile_check.hpp"

namespace velk::spec {
namespace {

CustomProfile custom(std::string metric) { return CustomProfile{std::move(metric), 0.5, 0.9}; }

PsiProfile psi(std::vector<std::string> categorical) {
  PsiProfile profile;
  profile.categorical_features = std::move(categorical);
  return profile;
}

DistributionSignal distribution(std::vector<std::string> features) {
  DistributionSignal signal;
  signal.features = std::move(features);
  return signal;
}

TEST(DriftProfileCheck, CustomProfileFollowsTheMetric) {
  using Rule = DriftSpecViolation::Rule;
  EXPECT_EQ(check_drift_profile(MetricSignal{"latency"}, custom("latency")), std::nullopt);
  const auto mismatch = check_drift_profile(MetricSignal{"Latency"}, custom("latency"));
  ASSERT_TRUE(mismatch.has_value());
  EXPECT_EQ(*mismatch, (DriftSpecViolation{Rule::CustomMetricNameMismatch, {"latency", "Latency"}}));
  EXPECT_EQ(drift_violation_to_error(*mismatch).message(),
            "Custom profile metric_name latency does not match signal name Latency");
  const auto invalid = check_drift_profile(MetricSignal{"Latency"}, custom("Latency"));
  ASSERT_TRUE(invalid.has_value());
  EXPECT_EQ(drift_violation_to_error(*invalid).message(), "Custom metric name Latency is not a valid feature name");
  EXPECT_EQ(check_drift_profile(MetricSignal{"p"}, SpcProfile{30}), std::nullopt);
}

TEST(DriftProfileCheck, PsiCategoricalFeaturesBelongToTheSignal) {
  EXPECT_EQ(check_drift_profile(distribution({"a", "b"}), psi({"b", "a"})), std::nullopt);
  const auto unknown = check_drift_profile(distribution({"a"}), psi({"a", "c", "d"}));
  ASSERT_TRUE(unknown.has_value());
  EXPECT_EQ(drift_violation_to_error(*unknown).message(), "PSI categorical feature c is not a signal feature");
  EXPECT_EQ(check_drift_profile(distribution({}), psi({"x"}))->payload, std::vector<std::string>{"x"});
  EXPECT_EQ(check_drift_profile(distribution({}), custom("m")), std::nullopt);
}

}  // namespace
}  // namespace velk::spec
