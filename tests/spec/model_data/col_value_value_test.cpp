#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/time/rfc3339_parse.hpp"
#include "spec/model_data/data_parts.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/verification_result.hpp"

namespace velk::spec {
namespace {

Json col_value_json(ColValue value) { return record::write_value(value); }

std::string record_failure(auto read) {
  try {
    read();
  } catch (const ReadError& error) {
    return error.message();
  }
  return "read";
}

TEST(ColValueValueTest, FloatsThatAreNoNumberBecomeNullAndEveryFiniteValueStaysANumber) {
  for (const double value :
       {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_TRUE(col_value_json(ColValue(value)).is_null()) << value;
  }
  const Json negative_zero = col_value_json(ColValue(-0.0));
  ASSERT_TRUE(negative_zero.is_number_float());
  EXPECT_TRUE(std::signbit(negative_zero.get<double>()));
  EXPECT_EQ(col_value_json(ColValue(std::int64_t{-7})), Json(-7));
  EXPECT_EQ(col_value_json(ColValue(true)), Json(true));
}

TEST(ColValueValueTest, TimestampsTakeTheFewestFractionDigitsAndListsNest) {
  const auto at = [](std::string_view text) { return col_value_json(ColValue(time::parse_rfc3339(text))); };
  EXPECT_EQ(at("2025-01-02T03:04:05Z"), Json("2025-01-02T03:04:05Z"));
  EXPECT_EQ(at("2025-01-02T03:04:05.001Z"), Json("2025-01-02T03:04:05.001Z"));
  EXPECT_EQ(at("2025-01-02T03:04:05.0015Z"), Json("2025-01-02T03:04:05.001500Z"));
  EXPECT_EQ(at("2025-01-02T03:04:05.000000001Z"), Json("2025-01-02T03:04:05.000000001Z"));
  const ColValue nested(ColValueList{ColValue(ColValueList{}), ColValue(ColValueList{ColValue(std::string("a"))})});
  EXPECT_EQ(col_value_json(nested), Json::parse(R"([[],["a"]])"));
}

TEST(RecordTagMessagesTest, ImplementationTagsAndSingleMemberOperatorsNameWhatTheyExpect) {
  EXPECT_EQ(record_failure([] { record::read_from_text<VerifierCounts>(R"({"implementation":5})"); }),
            "invalid type: integer `5`, expected variant identifier");
  EXPECT_EQ(record_failure([] { record::read_from_text<VerifierCounts>(R"({"implementation":"zorv"})"); }),
            "unknown variant `zorv`, expected `drift` or `eval`");
  EXPECT_EQ(
      record_failure([] {
        record::read_from_text<ParameterizedComparisonOperator>(R"({"kind":"approximately_equals","Tolerance":0.1})");
      }),
      "unknown field `Tolerance`, expected `tolerance`");
  EXPECT_EQ(record_failure([] {
              record::read_from_text<ParameterizedComparisonOperator>(R"({"kind":"has_min_length","max":1})");
            }),
            "unknown field `max`, expected `min`");
}

}  // namespace
}  // namespace velk::spec
