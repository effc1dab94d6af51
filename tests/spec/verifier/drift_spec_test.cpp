#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spec/verifier/drift_spec.hpp"
#include "spec/verifier/reading.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::read_as;
using velk::testing::ReadCase;

constexpr const char* kSignal = R"("signal": {"kind": "Metric", "name": "latency_p95"})";
constexpr const char* kCondition = R"("condition": {"kind": "Statistical"})";

std::string drift(std::string members) {
  return std::string("{") + kSignal + ", " + kCondition + (members.empty() ? "" : ", " + members) + "}";
}

TEST(DriftSpecTest, ReadingTable) {
  const std::vector<ReadCase> cases = {
      {drift(R"("method": "Psi")"), "read"},
      {drift(R"("method": "psi")"), "unknown variant `psi`, expected one of `Psi`, `Spc`, `Custom`"},
      {drift(R"("method": {"Spc": null})"), "read"},
      {std::string("{\"method\": \"Psi\", ") + kSignal + "}", "missing field `condition`"},
      {R"({})", "missing field `method`"},
      {drift(R"("method": "Spc", "profile": {"kind": "Psi", "binning_strategy": {"kind": "Quantile", "n_bins": 10},
                 "threshold": {"kind": "Fixed", "value": 0.25}})"),
       "read"},
      {drift(R"("method": "Psi", "dataset": 1)"),
       "unknown field `dataset`, expected one of `description`, `method`, `signal`, `condition`, `profile`"},
      {drift(R"("description": null, "method": "Custom", "profile": null)"), "read"},
      {drift(R"("description": 3, "method": "Custom")"), "invalid type: integer `3`, expected a string"},
      {R"([null, "Psi"])", "invalid length 2, expected struct DriftSpec with 5 elements"},
      {R"([])", "invalid length 1, expected struct DriftSpec with 5 elements"},
      {R"([null, "Psi", {"kind": "Metric", "name": "m"}])",
       "invalid length 3, expected struct DriftSpec with 5 elements"},
      {R"("x")", "invalid type: string \"x\", expected struct DriftSpec"},
  };
  expect_outcomes<DriftSpec>(cases, {.inputs = {Input::Parsed, Input::Buffered}, .flavour = &kSpecValueFlavour});
}

TEST(DriftSpecTest, SignalAndConditionTable) {
  const std::vector<ReadCase> signals = {
      {R"({"kind": "Metric", "name": "latency_p95", "unit": "ms"})", "read"},
      {R"({"name": "x"})", "missing field `kind`"},
      {R"({"kind": "metric", "name": "x"})", "unknown variant `metric`, expected `Distribution` or `Metric`"},
      {R"({"kind": "Distribution"})", "missing field `baseline_ref`"},
      {R"({"kind": "Distribution", "baseline_ref": "data.yaml"})", "missing field `features`"},
      {R"({"kind": "Distribution", "baseline_ref": "data.yaml", "features": []})", "read"},
      {R"({"kind": "Distribution", "baseline_ref": "data.yaml", "features": ["x", "x"]})", "read"},
      {R"({"kind": "Distribution", "baseline_ref": "data.yaml", "features": ["Region"]})",
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"kind": "Distribution", "baseline_ref": "data.yaml", "features": ["1st"]})",
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"kind": "Distribution", "baseline_ref": "data.yaml", "features": "x"})",
       "invalid type: string \"x\", expected a sequence"},
      {R"({"kind": "Distribution", "baseline_ref": 4, "features": []})",
       "data did not match any variant of untagged enum Ref"},
      {R"({"kind": "Metric", "name": null})", "invalid type: unit value, expected a string"},
      {R"(["Metric"])", "invalid length 0, expected struct variant DriftSignal::Metric with 1 element"},
      {R"(["Distribution", "d.yaml"])",
       "invalid length 1, expected struct variant DriftSignal::Distribution with 2 elements"},
      {R"("Metric")", "invalid type: string \"Metric\", expected internally tagged enum DriftSignal"},
  };
  expect_outcomes<DriftSignal>(signals, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});

  const std::vector<ReadCase> conditions = {
      {R"({"kind": "Statistical", "window": 5, "limit": 1})", "read"},
      {R"({"kind": "Above", "limit": 3})", "read"},
      {R"({"kind": "Above", "limit": "3"})", "invalid type: string \"3\", expected f64"},
      {R"({"kind": "Below"})", "missing field `limit`"},
      {R"({"kind": "Outside", "lower": 5, "upper": 1})", "read"},
      {R"({"kind": "Outside"})", "missing field `lower`"},
      {R"({"kind": "above", "limit": 1})",
       "unknown variant `above`, expected one of `Statistical`, `Above`, `Below`, `Outside`"},
      {R"(["Above", 1])", "read"},
      {R"(["Above"])", "invalid length 0, expected struct variant DriftCondition::Above with 1 element"},
      {R"(["Outside", 1, 2])", "read"},
      {R"(["Outside", 1])", "invalid length 1, expected struct variant DriftCondition::Outside with 2 elements"},
      {R"(["Statistical"])", "read"},
      {R"(["Statistical", 1])", "invalid length 1, expected 0 elements in sequence"},
      {R"("Above")", "invalid type: string \"Above\", expected internally tagged enum DriftCondition"},
  };
  expect_outcomes<DriftCondition>(conditions, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
  const auto outside = std::get<OutsideCondition>(
      read_as<DriftCondition>(Input::Parsed, R"({"kind": "Outside", "lower": 5, "upper": 1})"));
  EXPECT_EQ(outside.lower, 5.0);
  EXPECT_EQ(outside.upper, 1.0);
}

TEST(DriftSpecTest, ProfileTable) {
  const std::vector<ReadCase> cases = {
      {R"({"kind": "Psi", "binning_strategy": {"kind": "Quantile", "n_bins": 10}, "threshold": {"kind": "Fixed", "value": 0.25}})",
       "read"},
      {R"({"kind": "psi"})", "unknown variant `psi`, expected one of `Psi`, `Spc`, `Custom`"},
      {R"({"kind": "Psi", "binning_strategy": {"kind": "Equalwidth", "n_bins": 10}})",
       "unknown variant `Equalwidth`, expected `EqualWidth` or `Quantile`"},
      {R"({"kind": "Psi", "binning_strategy": {"kind": "Quantile", "n_bins": 1}, "threshold": {"kind": "Gamma"}})",
       "unknown variant `Gamma`, expected one of `ChiSquare`, `Normal`, `Fixed`"},
      {R"({"kind": "Spc", "sample_size": 50})", "read"},
      {R"({"kind": "Spc", "sample_size": 50, "window": 1})", "unknown field `window`, expected `sample_size`"},
      {R"({"kind": "Custom", "metric_name": "", "baseline_value": 1, "alert_threshold": 2, "extra": 1})", "read"},
      {R"({"kind": "Custom", "metric_name": "m"})", "missing field `baseline_value`"},
      {R"({"kind": "Psi", "binning_strategy": {"kind": "EqualWidth", "n_bins": -1}})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"kind": "Psi", "binning_strategy": {"kind": "EqualWidth", "n_bins": 4294967296}})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"kind": "Psi", "binning_strategy": {"kind": "EqualWidth", "n_bins": 2.5}})",
       "invalid type: floating point `2.5`, expected u32"},
      {R"({"kind": "Psi", "binning_strategy": {"kind": "EqualWidth", "n_bins": 4294967295}, "threshold": {"kind": "Normal", "alpha": 1}})",
       "read"},
      {R"({"kind": "Psi", "binning_strategy": {"kind": 1, "n_bins": 4}, "threshold": {"kind": "ChiSquare", "alpha": 0.05}})",
       "read"},
      {R"({"kind": "Psi", "binning_strategy": {"kind": "Quantile", "n_bins": 4}, "threshold": {"kind": "ChiSquare", "alpha": "x"}})",
       "invalid type: string \"x\", expected f64"},
      {R"({"kind": "Psi", "categorical_features": null})", "invalid type: unit value, expected a sequence"},
      {R"({"kind": "Psi", "categorical_features": "a"})", "invalid type: string \"a\", expected a sequence"},
      {R"({"kind": "Psi", "categorical_features": ["a", "a", "b-c_9"], "binning_strategy": {"kind": "Quantile", "n_bins": 4},
           "threshold": {"kind": "Fixed", "value": 1}})",
       "read"},
      {R"({"kind": "Psi", "categorical_features": [""]})", "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"kind": "Psi", "categorical_features": ["a b"]})", "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"{\"kind\": \"Psi\", \"categorical_features\": [\"" + std::string(65, 'a') + "\"]}",
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"(["Psi", ["Quantile", 4]])", "invalid length 2, expected struct PsiProfile with 3 elements"},
      {R"(["Psi", ["Quantile", 4], [], ["Fixed", 0.5]])", "read"},
      {R"(["Spc"])", "invalid length 0, expected struct SpcProfile with 1 element"},
      {R"("Psi")", "invalid type: string \"Psi\", expected internally tagged enum DriftProfile"},
  };
  expect_outcomes<DriftProfile>(cases, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
}

TEST(DriftSpecTest, ProfileWrittenBackInMemberOrder) {
  const auto profile = read_as<DriftProfile>(
      Input::Parsed,
      R"({"threshold": {"value": 0.25, "kind": "Fixed"}, "note": 1, "binning_strategy": {"n_bins": 10, "kind": "Quantile"}, "kind": "Psi"})");
  EXPECT_EQ(
      record::write_text(profile),
      R"({"kind":"Psi","binning_strategy":{"kind":"Quantile","n_bins":10},"threshold":{"kind":"Fixed","value":0.25}})");
  EXPECT_TRUE(std::get<PsiProfile>(profile).categorical_features.empty());
  const auto signal =
      read_as<DriftSignal>(Input::Parsed, R"({"features": [], "baseline_ref": "d.yaml", "kind": "Distribution"})");
  EXPECT_EQ(record::write_text(signal), R"({"kind":"Distribution","baseline_ref":"d.yaml","features":[]})");
}

}  // namespace
}  // namespace velk::spec
