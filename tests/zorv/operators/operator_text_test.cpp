#include "zorv/operators/operator_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "zorv/support/operator_cases.hpp"

namespace velk::zorv {
namespace {

TEST(OperatorTextTest, DiagnosticTextOfOperators) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("greater_than")", "GreaterThan"},
      {R"("greater_than_or_equals")", "GreaterThanOrEquals"},
      {R"("is_ipv4")", "IsIpv4"},
      {R"("in")", "In"},
      {R"({"kind":"in_range","min":1,"max":5,"inclusive":true})", "InRange { min: 1.0, max: 5.0, inclusive: true }"},
      {R"({"kind":"matches_regex","pattern":"^a"})", R"(MatchesRegex { pattern: "^a" })"},
      {R"({"kind":"not_matches_regex","pattern":"a\"b\\c\n\t\u0000\u200b"})",
       R"(NotMatchesRegex { pattern: "a\"b\\c\n\t\0\u{200b}" })"},
      {R"({"kind":"length","expected":3})", "Length { expected: 3 }"},
      {R"({"kind":"divergence_less_than","metric":"js","threshold":0.1})",
       "DivergenceLessThan { metric: Js, threshold: 0.1 }"},
      {R"({"kind":"is_type","expected":"number"})", "IsType { expected: Number }"},
      {R"({"kind":"within_std_dev","sigma":2,"mean":-3,"std_dev":0.00001})",
       "WithinStdDev { sigma: 2.0, mean: -3.0, std_dev: 1e-5 }"},
      {R"({"kind":"between_percentiles","lower_pct":0.0001,"upper_pct":0.25})",
       "BetweenPercentiles { lower_pct: 0.0001, upper_pct: 0.25 }"},
      {R"({"kind":"cosine_similarity_at_least","threshold":2.5e16})", "CosineSimilarityAtLeast { threshold: 2.5e16 }"},
      {R"({"kind":"within_abs_tolerance","tolerance":9999999999999998})",
       "WithinAbsTolerance { tolerance: 9999999999999998.0 }"},
      {R"({"kind":"has_max_length","max":18446744073709551615})", "HasMaxLength { max: 18446744073709551615 }"},
  };
  for (const auto& [wire, text] : cases) EXPECT_EQ(operator_diagnostic_text(testing::operator_from(wire)), text);
}

TEST(OperatorTextTest, FloatsInDiagnosticText) {
  const std::vector<std::pair<double, std::string>> cases = {
      {1.0, "1.0"},
      {0.25, "0.25"},
      {-3.0, "-3.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1e-5, "1e-5"},
      {1.5e-7, "1.5e-7"},
      {1e16, "1e16"},
      {2.5e16, "2.5e16"},
      {1e300, "1e300"},
      {0.0001, "0.0001"},
      {123.456, "123.456"},
      {5e-324, "5e-324"},
      {-1e-100, "-1e-100"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(diagnostic_float_text(value), text) << text;
}

}  // namespace
}  // namespace velk::zorv
