#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/operator_kind.hpp"
#include "spec/verifier/reading.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::read_as;
using velk::testing::ReadCase;

const std::string kParameterizedNames =
    "one of `in_range`, `not_in_range`, `approximately_equals`, `matches_regex`, `not_matches_regex`, "
    "`has_min_length`, `has_max_length`, `length`, `length_greater_than`, `length_less_than`, `is_type`, "
    "`within_abs_tolerance`, `within_pct_tolerance`, `within_std_dev`, `between_percentiles`, "
    "`divergence_less_than`, `cosine_similarity_at_least`";

TEST(OperatorKindTest, NamesAndSplit) {
  EXPECT_EQ(operator_kind_name(static_cast<OperatorKind>(0)), "equals");
  EXPECT_EQ(operator_kind_name(static_cast<OperatorKind>(27)), "in");
  EXPECT_EQ(operator_kind_name(static_cast<OperatorKind>(55)), "cosine_similarity_at_least");
  std::size_t parameterized = 0;
  for (std::size_t i = 0; i < kOperatorKindCount; ++i) {
    const auto kind = static_cast<OperatorKind>(i);
    if (is_parameterized(kind)) {
      ++parameterized;
    } else {
      EXPECT_EQ(parse_operator_name(operator_kind_name(kind)), kind);
    }
  }
  EXPECT_EQ(parameterized, 17u);
  EXPECT_FALSE(is_parameterized(OperatorKind::ContainsIgnoreCase));
}

TEST(OperatorKindTest, NameRefusals) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Equals", "unknown operator discriminator: \"Equals\""},
      {"EQUALS", "unknown operator discriminator: \"EQUALS\""},
      {"in_range", "operator \"in_range\" is parameterized; use the full tagged form"},
      {"a\"b", "unknown operator discriminator: \"a\\\"b\""},
  };
  for (const auto& [name, message] : cases) {
    try {
      parse_operator_name(name);
      ADD_FAILURE() << name;
    } catch (const VelkError& error) {
      EXPECT_EQ(error.kind(), VelkErrorKind::Validation);
      EXPECT_EQ(error.message(), message);
    }
  }
}

// Operators are always read inside a task or condition, from a buffered copy.
TEST(ComparisonOperatorTest, ReadingTable) {
  const std::vector<ReadCase> cases = {
      {R"("equals")", "read"},
      {R"("contains_ignore_case")", "read"},
      {R"("in")", "read"},
      {R"("is_email")", "read"},
      {R"("Equals")", "[VELK_SPEC_400_VALIDATION] unknown operator discriminator: \"Equals\""},
      {R"("in_range")", "[VELK_SPEC_400_VALIDATION] operator \"in_range\" is parameterized; use the full tagged form"},
      {R"(null)", "operator must be a scalar discriminator or parameterized object; got null"},
      {R"(true)", "operator must be a scalar discriminator or parameterized object; got true"},
      {R"(5)", "operator must be a scalar discriminator or parameterized object; got 5"},
      {R"([1])", "operator must be a scalar discriminator or parameterized object; got [1]"},
      {R"({"kind": "in_range", "min": 0, "max": 1, "inclusive": true})", "read"},
      {R"({"min": 0, "max": 1, "inclusive": true, "kind": "in_range"})", "read"},
      {R"({"kind": "equals"})", "unknown variant `equals`, expected " + kParameterizedNames},
      {R"({"min": 0})", "missing field `kind`"},
      {R"({"kind": 3.5})", "invalid type: floating point `3.5`, expected variant identifier"},
      {R"({"kind": "in_range", "min": 0, "max": 1})", "missing field `inclusive`"},
      {R"({"kind": "in_range", "min": 0, "max": 1, "inclusive": null})",
       "invalid type: unit value, expected a boolean"},
      {R"({"kind": "in_range", "min": "0", "max": 1, "inclusive": true})", "invalid type: string \"0\", expected f64"},
      {R"({"kind": "in_range", "min": 0, "max": 1, "inclusive": true, "step": 1})",
       "unknown field `step`, expected one of `min`, `max`, `inclusive`"},
      {R"({"kind": "has_min_length", "min": -1})", "invalid value: integer `-1`, expected usize"},
      {R"({"kind": "has_min_length", "min": 2.5})", "invalid type: floating point `2.5`, expected usize"},
      {R"({"kind": "length_greater_than", "max": 1})", "unknown field `max`, expected `min`"},
      {R"({"kind": "length_less_than", "max": 1})", "read"},
      {R"({"kind": "is_type", "expected": "integer"})",
       "unknown variant `integer`, expected one of `null`, `bool`, `number`, `string`, `array`, `object`"},
      {R"({"kind": "is_type", "expected": "number"})", "read"},
      {R"({"kind": "divergence_less_than", "metric": "KL", "threshold": 0.1})",
       "unknown variant `KL`, expected one of `kl`, `js`, `wasserstein`"},
      {R"({"kind": "within_pct_tolerance", "pct": 0.1, "tolerance": 1})", "unknown field `tolerance`, expected `pct`"},
      {R"({"kind": "approximately_equals", "x": 1})", "unknown field `x`, expected `tolerance`"},
      {R"({"kind": "between_percentiles", "lower_pct": 0, "x": 1})",
       "unknown field `x`, expected `lower_pct` or `upper_pct`"},
      {R"({"kind": "within_std_dev", "sigma": 1, "mean": 0, "std_dev": 1})", "read"},
      {R"({"kind": "matches_regex", "pattern": 1})", "invalid type: integer `1`, expected a string"},
  };
  expect_outcomes<ComparisonOperator, ComparisonOperatorCodec>(
      cases, {.inputs = {Input::Buffered}, .flavour = &kSpecValueFlavour});
}

TEST(ComparisonOperatorTest, ParametersAndWrittenForm) {
  const auto in_range = read_as<ComparisonOperator, ComparisonOperatorCodec>(
      Input::Parsed, R"({"inclusive": true, "max": 1.5, "min": 5, "kind": "in_range"})");
  EXPECT_EQ(operator_kind_of(in_range), OperatorKind::InRange);
  const auto& range = std::get<InRangeOperator>(std::get<ParameterizedComparisonOperator>(in_range));
  EXPECT_EQ(range.min, 5.0);
  EXPECT_EQ(range.max, 1.5);
  EXPECT_TRUE(range.inclusive);
  EXPECT_EQ((record::write_text<ComparisonOperator, ComparisonOperatorCodec>(in_range)),
            R"({"kind":"in_range","min":5.0,"max":1.5,"inclusive":true})");

  const std::vector<std::string> round_trips = {
      R"("is_uuid")",
      R"({"kind":"is_type","expected":"object"})",
      R"({"kind":"divergence_less_than","metric":"wasserstein","threshold":0.25})",
      R"({"kind":"length","expected":3})",
  };
  for (const auto& text : round_trips) {
    const auto op = read_as<ComparisonOperator, ComparisonOperatorCodec>(Input::Parsed, text);
    EXPECT_EQ((record::write_text<ComparisonOperator, ComparisonOperatorCodec>(op)), text);
  }
}

// A stored operator object read back whole: a member given twice keeps its
// last value ("kind" included), values are not checked against each other,
// and the faults are the JSON reader's.
TEST(ComparisonOperatorTest, ParameterizedFromJsonValue) {
  const auto from = [](const std::string& text) {
    return parameterized_operator_from_json_value(json::parse_json_text(text));
  };
  const auto range = from(R"({"kind": "in_range", "min": 1, "max": 2, "inclusive": true, "min": 0})");
  EXPECT_EQ(std::get<InRangeOperator>(range).min, 0.0);
  const auto reversed = from(R"({"kind": "in_range", "min": 5, "max": 1, "inclusive": false})");
  EXPECT_EQ(reversed, (ParameterizedComparisonOperator{InRangeOperator{{5.0, 1.0, false}}}));
  EXPECT_EQ(from(R"({"kind": "matches_regex", "kind": "length", "expected": 3})"),
            ParameterizedComparisonOperator{LengthOperator{3}});
  EXPECT_EQ(from(R"({"kind": "divergence_less_than", "metric": {"js": null}, "threshold": 0.1})"),
            ParameterizedComparisonOperator(DivergenceLessThanOperator{DivergenceMetric::Js, 0.1}));
  EXPECT_EQ(from(R"({"kind": "is_type", "expected": {"number": {}}})"),
            ParameterizedComparisonOperator(IsTypeOperator{JsonValueType::Number}));
  EXPECT_EQ(from(R"({"kind": "has_max_length", "max": 18446744073709551615})"),
            ParameterizedComparisonOperator(HasMaxLengthOperator{18446744073709551615u}));

  const std::vector<std::pair<std::string, std::string>> refusals = {
      {R"({"kind": "length", "expected": 3.0})", "invalid type: floating point `3.0`, expected usize"},
      {R"({"kind": "has_min_length", "min": -1})", "invalid value: integer `-1`, expected usize"},
      {R"({"kind": "has_min_length", "min": 18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected usize"},
      {R"({"kind": "is_type", "expected": "integer"})",
       "unknown variant `integer`, expected one of `null`, `bool`, `number`, `string`, `array`, `object`"},
      {R"({"kind": "is_type", "expected": -1})", "invalid type: integer `-1`, expected string or map"},
      {R"({"kind": "is_type", "expected": true})", "invalid type: boolean `true`, expected string or map"},
      {R"({"kind": "is_type", "expected": {}})", "invalid value: map, expected map with a single key"},
      {R"({"kind": "is_type", "expected": {"null": 1}})", "invalid type: integer `1`, expected unit"},
      {R"({"kind": "within_std_dev", "sigma": 2, "mean": 0})", "missing field `std_dev`"},
      {R"({"kind": "in_range", "min": 0})", "missing field `max`"},
      {R"({"kind": "in_range", "min": 0, "max": 1})", "missing field `inclusive`"},
      {R"({"kind": "approximately_equals", "note": 1})", "unknown field `note`, expected `tolerance`"},
      {R"({"kind": "in_range", "note": 1})", "unknown field `note`, expected one of `min`, `max`, `inclusive`"},
      {R"({"kind": "approximately_equals", "tolerance": null})", "invalid type: null, expected f64"},
      {R"({"kind": "In_Range", "min": 0, "max": 1, "inclusive": true})",
       "unknown variant `In_Range`, expected " + kParameterizedNames},
      {R"({"kind": 6})", "invalid type: integer `6`, expected variant identifier"},
      {R"({"min": 0})", "missing field `kind`"},
      {R"("in_range")",
       "invalid type: string \"in_range\", expected internally tagged enum ParameterizedComparisonOperator"},
  };
  for (const auto& [text, message] : refusals) {
    try {
      from(text);
      ADD_FAILURE() << text;
    } catch (const ReadError& error) {
      EXPECT_EQ(error.message(), message) << text;
    }
  }
}

// A float parameter that is not finite has no written form that reads back:
// it is refused when the operator is built and when it is read from a value
// (a YAML document's .nan).
TEST(ComparisonOperatorTest, FloatParametersAreFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double value : {nan, inf, -inf}) {
    EXPECT_THROW(ApproximatelyEqualsOperator{value}, VelkError);
    EXPECT_THROW((InRangeOperator{{0.0, value, true}}), VelkError);
    EXPECT_THROW((DivergenceLessThanOperator{DivergenceMetric::Kl, value}), VelkError);
  }
  try {
    WithinStdDevOperator{1, nan, 2};
    ADD_FAILURE();
  } catch (const VelkError& error) {
    EXPECT_EQ(error.kind(), VelkErrorKind::Validation);
    EXPECT_EQ(error.message(), "operator parameter must be a finite number, got NaN");
  }
  Json stored = Json::object();
  stored["kind"] = "within_pct_tolerance";
  stored["pct"] = nan;
  try {
    read_spec_value<ComparisonOperator, ComparisonOperatorCodec>(stored);
    ADD_FAILURE();
  } catch (const ReadError& error) {
    EXPECT_EQ(error.message(), "invalid value: floating point `NaN`, expected a finite number");
  }
  const ComparisonOperator largest{ParameterizedComparisonOperator{WithinAbsToleranceOperator{1.7976931348623157e308}}};
  const std::string written = record::write_text<ComparisonOperator, ComparisonOperatorCodec>(largest);
  EXPECT_EQ(written, R"({"kind":"within_abs_tolerance","tolerance":1.7976931348623157e+308})");
  EXPECT_EQ((read_as<ComparisonOperator, ComparisonOperatorCodec>(Input::Text, written)), largest);
}

}  // namespace
}  // namespace velk::spec
