#include "zorv/stored/stored_operator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json_reader.hpp"
#include "base/record/text_source.hpp"
#include "support/read_outcome.hpp"

namespace velk::zorv {
namespace {

using velk::testing::outcome_of;
using velk::testing::Place;

std::string value_outcome(const std::string& text) {
  return outcome_of([&] { parameterized_operator_from_json_value(json::parse_json_text(text)); }, Place::Dropped);
}

struct Case {
  std::string text;
  std::string outcome;
};

// A type or metric parameter is a name or a one-member object; its position
// in the list of names is no stored form.
TEST(StoredOperatorTest, NamedParametersTakeNoPosition) {
  const std::vector<Case> cases = {
      {R"({"kind": "is_type", "expected": 3})", "invalid type: integer `3`, expected string or map"},
      {R"({"kind": "is_type", "expected": 0})", "invalid type: integer `0`, expected string or map"},
      {R"({"kind": "divergence_less_than", "metric": 1, "threshold": 0.1})",
       "invalid type: integer `1`, expected string or map"},
      {R"(["is_type", 3])", "invalid type: integer `3`, expected string or map"},
      {R"({"kind": "is_type", "expected": -1})", "invalid type: integer `-1`, expected string or map"},
      {R"({"kind": "is_type", "expected": 2.0})", "invalid type: floating point `2.0`, expected string or map"},
      {R"({"kind": "is_type", "expected": "integer"})",
       "unknown variant `integer`, expected one of `null`, `bool`, `number`, `string`, `array`, `object`"},
      {R"({"kind": "divergence_less_than", "metric": "l2", "threshold": 0.1})",
       "unknown variant `l2`, expected one of `kl`, `js`, `wasserstein`"},
      {R"({"kind": "is_type", "expected": {"null": 1}})", "invalid type: integer `1`, expected unit"},
      {R"({"kind": "is_type", "expected": {"null": null, "bool": null}})",
       "invalid value: map, expected map with a single key"},
      // The members are read in their stored order: the first fault wins.
      {R"({"kind": "divergence_less_than", "threshold": "x", "metric": 1})",
       "invalid type: string \"x\", expected f64"},
      {R"({"kind": "divergence_less_than", "metric": "js", "note": 1})",
       "unknown field `note`, expected `metric` or `threshold`"},
      {R"({"kind": "divergence_less_than", "metric": "js"})", "missing field `threshold`"},
      {R"({"kind": "is_type"})", "missing field `expected`"},
      {R"({"kind": "is_type", "expected": "number"})", "read"},
      {R"({"expected": {"number": {}}, "kind": "is_type"})", "read"},
      {R"(["is_type", "object"])", "read"},
      {R"({"kind": "divergence_less_than", "metric": {"js": null}, "threshold": 1})", "read"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_outcome(c.text), c.outcome) << c.text;

  const auto metric = parameterized_operator_from_json_value(
      json::parse_json_text(R"({"threshold": 0.25, "metric": {"wasserstein": {}}, "kind": "divergence_less_than"})"));
  EXPECT_EQ(metric, spec::ParameterizedComparisonOperator(
                        spec::DivergenceLessThanOperator{spec::DivergenceMetric::Wasserstein, 0.25}));
  const auto type = parameterized_operator_from_json_value(
      json::parse_json_text(R"({"kind": "is_type", "expected": "string", "expected": "array"})"));
  EXPECT_EQ(type, spec::ParameterizedComparisonOperator(spec::IsTypeOperator{spec::JsonValueType::Array}));
}

std::string member_outcome(const std::string& text) {
  return outcome_of([&] {
    record::TextSource source(text, record::kJsonFlavour);
    read_assertion_operator_json(source);
    source.finish();
  });
}

// The operator member of a stored assertion result, read from the
// document's text.
TEST(StoredOperatorTest, AssertionOperatorMember) {
  const std::vector<Case> cases = {
      {R"("equals")", "read"},
      {R"({"kind": "in_range", "min": 1, "max": 2, "inclusive": true, "min": 0})", "read"},
      {R"({"kind": "is_type", "expected": 3})",
       "invalid type: integer `3`, expected string or map at line 1 column 34"},
      {R"({"kind": "in_range", "min": 0, "max": 1})", "missing field `inclusive` at line 1 column 40"},
      {R"("in_range")",
       "[VELK_SPEC_400_VALIDATION] operator \"in_range\" is parameterized; use the full tagged form at line 1 column "
       "10"},
      {R"("between")", "[VELK_SPEC_400_VALIDATION] unknown operator discriminator: \"between\" at line 1 column 9"},
      {R"(5)", "operator must be a scalar discriminator or parameterized object; got 5 at line 1 column 1"},
      {R"(["in_range", 0, 1, true])",
       "operator must be a scalar discriminator or parameterized object; got [\"in_range\",0,1,true] at line 1 "
       "column 24"},
      {R"({"kind": "in_range", "min": 1)", "EOF while parsing an object at line 1 column 29"},
  };
  for (const Case& c : cases) EXPECT_EQ(member_outcome(c.text), c.outcome) << c.text;

  record::TextSource source(R"({"kind": "in_range", "min": 1, "max": 2, "inclusive": true, "min": 0})",
                            record::kJsonFlavour);
  const spec::ComparisonOperator op = read_assertion_operator_json(source);
  EXPECT_EQ(op,
            spec::ComparisonOperator(spec::ParameterizedComparisonOperator(spec::InRangeOperator{{0.0, 2.0, true}})));
}

}  // namespace
}  // namespace velk::zorv
