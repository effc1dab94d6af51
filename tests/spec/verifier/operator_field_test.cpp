#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json_writer.hpp"
#include "base/record/record.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/operator_kind.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::Input;
using velk::testing::kInputs;
using velk::testing::message_of;
using velk::testing::name_of;
using velk::testing::read_as;

// Every plain operator, and each parameterized one with parameters that
// exercise its member forms.
std::vector<ComparisonOperator> every_operator() {
  std::vector<ComparisonOperator> all;
  for (std::size_t i = 0; i < kOperatorKindCount; ++i) {
    const auto kind = static_cast<OperatorKind>(i);
    if (!is_parameterized(kind)) all.emplace_back(kind);
  }
  using P = ParameterizedComparisonOperator;
  for (const P& op : std::vector<P>{
           InRangeOperator{{-1, 2.5, true}},
           NotInRangeOperator{{0, 1e300, false}},
           ApproximatelyEqualsOperator{0.1},
           MatchesRegexOperator{"^\"a\\\\b\"\n$"},
           NotMatchesRegexOperator{""},
           HasMinLengthOperator{0},
           HasMaxLengthOperator{18446744073709551615u},
           LengthOperator{3},
           LengthGreaterThanOperator{1},
           LengthLessThanOperator{9},
           IsTypeOperator{JsonValueType::Object},
           WithinAbsToleranceOperator{5e-324},
           WithinPctToleranceOperator{-0.0},
           WithinStdDevOperator{2, -3.25, 1},
           BetweenPercentilesOperator{0.05, 0.95},
           DivergenceLessThanOperator{DivergenceMetric::Wasserstein, 0.2},
           CosineSimilarityAtLeastOperator{0.999},
       }) {
    all.emplace_back(op);
  }
  return all;
}

// The member added to an object under construction holds the operator's
// written form, and that form reads back as the same operator from text, a
// parsed value and a buffered value.
TEST(OperatorFieldTest, AddsTheMemberThatReadsBack) {
  const std::vector<ComparisonOperator> all = every_operator();
  ASSERT_EQ(all.size(), kOperatorKindCount);
  for (const ComparisonOperator& op : all) {
    Json object = {{"task_id", "t1"}};
    object["operator"] = record::write_value<ComparisonOperator, ComparisonOperatorCodec>(op);
    const std::string text = json::compact_json_text(object);
    SCOPED_TRACE(text);
    ASSERT_EQ(object.size(), 2U);
    EXPECT_EQ(object.begin().key(), "task_id");
    const Json& member = object.at("operator");
    EXPECT_EQ(json::compact_json_text(member), (record::write_text<ComparisonOperator, ComparisonOperatorCodec>(op)));
    if (std::holds_alternative<OperatorKind>(op)) {
      EXPECT_EQ(member, Json(std::string(operator_kind_name(std::get<OperatorKind>(op)))));
    } else {
      EXPECT_EQ(member.begin().key(), "kind");
      EXPECT_EQ(member.at("kind"), Json(std::string(operator_kind_name(operator_kind_of(op)))));
    }
    for (const Input input : kInputs) {
      EXPECT_EQ((read_as<ComparisonOperator, ComparisonOperatorCodec>(input, json::compact_json_text(member))), op)
          << name_of(input);
    }
  }
}

TEST(OperatorFieldTest, ReplacesAnOperatorInItsPlace) {
  Json object = {{"operator", "equals"}, {"expected", 1}};
  object["operator"] = record::write_value<ComparisonOperator, ComparisonOperatorCodec>(
      ParameterizedComparisonOperator(LengthOperator{2}));
  EXPECT_EQ(json::compact_json_text(object), R"({"operator":{"kind":"length","expected":2},"expected":1})");
}

// What the writer never gives is refused when read back: a parameter the
// variant lacks or misses, a null where a float stands (the form of NaN),
// a tag in another case or not a text, any other value for the operator.
TEST(OperatorFieldTest, ReadingBackRefusesOtherForms) {
  struct Refusal {
    std::string text;
    std::string message;
  };
  const std::vector<Refusal> refusals = {
      {R"({"kind":"in_range","min":0,"max":1})", "missing field `inclusive`"},
      {R"({"kind":"in_range","min":0,"max":1,"inclusive":true,"step":1})",
       "unknown field `step`, expected one of `min`, `max`, `inclusive`"},
      {R"({"kind":"approximately_equals","tolerance":null})", "invalid type: null, expected f64"},
      {R"({"kind":"has_min_length","min":1.5})", "invalid type: floating point `1.5`, expected usize"},
      {R"({"kind":"In_Range","min":0,"max":1,"inclusive":true})",
       "unknown variant `In_Range`, expected one of `in_range`, `not_in_range`, `approximately_equals`, "
       "`matches_regex`, `not_matches_regex`, `has_min_length`, `has_max_length`, `length`, "
       "`length_greater_than`, `length_less_than`, `is_type`, `within_abs_tolerance`, `within_pct_tolerance`, "
       "`within_std_dev`, `between_percentiles`, `divergence_less_than`, `cosine_similarity_at_least`"},
      {R"({"kind":true})", "invalid type: boolean `true`, expected variant identifier"},
      {R"("in_range")", "[VELK_SPEC_400_VALIDATION] operator \"in_range\" is parameterized; use the full tagged form"},
      {R"("near")", "[VELK_SPEC_400_VALIDATION] unknown operator discriminator: \"near\""},
      {R"([1,"a"])", "operator must be a scalar discriminator or parameterized object; got [1,\"a\"]"},
      {R"(null)", "operator must be a scalar discriminator or parameterized object; got null"},
  };
  for (const Refusal& r : refusals) {
    for (const Input input : kInputs) {
      EXPECT_EQ((message_of<ComparisonOperator, ComparisonOperatorCodec>(input, r.text)), r.message)
          << r.text << " " << name_of(input);
    }
  }
}

}  // namespace
}  // namespace velk::spec
