#include <gtest/gtest.h>

#include <set>
#include <string>

#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/operator_kind.hpp"

namespace velk::spec {
namespace {

OperatorKind kind_at(std::size_t position) { return static_cast<OperatorKind>(position); }

TEST(ComparisonOperatorNames, FixedOrderAndWireNames) {
  EXPECT_EQ(operator_kind_name(kind_at(0)), "equals");
  EXPECT_EQ(operator_kind_name(kind_at(27)), "in");
  EXPECT_EQ(operator_kind_name(kind_at(55)), "cosine_similarity_at_least");
  std::set<std::string_view> names;
  for (std::size_t position = 0; position < kOperatorKindCount; ++position) {
    const std::string_view name = operator_kind_name(kind_at(position));
    EXPECT_GE(name.size(), 2u);
    EXPECT_LE(name.size(), 26u);
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string_view::npos) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), kOperatorKindCount);
}

TEST(ComparisonOperatorNames, SeventeenCarryParameters) {
  const std::set<std::string_view> parameterized = {"in_range",
                                                    "not_in_range",
                                                    "approximately_equals",
                                                    "matches_regex",
                                                    "not_matches_regex",
                                                    "has_min_length",
                                                    "has_max_length",
                                                    "length",
                                                    "length_greater_than",
                                                    "length_less_than",
                                                    "is_type",
                                                    "within_abs_tolerance",
                                                    "within_pct_tolerance",
                                                    "within_std_dev",
                                                    "between_percentiles",
                                                    "divergence_less_than",
                                                    "cosine_similarity_at_least"};
  for (std::size_t position = 0; position < kOperatorKindCount; ++position) {
    const OperatorKind kind = kind_at(position);
    EXPECT_EQ(is_parameterized(kind), parameterized.contains(operator_kind_name(kind))) << operator_kind_name(kind);
  }
}

TEST(ComparisonOperatorNames, PlainByNameParameterizedAsTaggedRecord) {
  using Operator = ComparisonOperator;
  for (std::size_t position = 0; position < kOperatorKindCount; ++position) {
    const OperatorKind kind = kind_at(position);
    if (is_parameterized(kind)) continue;
    const Json written = record::write_value<Operator, ComparisonOperatorCodec>(Operator{kind});
    EXPECT_EQ(written, Json(operator_kind_name(kind)));
    const Operator back = record::read_from_value<Operator, ComparisonOperatorCodec>(written);
    EXPECT_EQ(operator_kind_of(back), kind);
  }
  const Operator range{ParameterizedComparisonOperator{InRangeOperator{{1.0, 2.0, true}}}};
  const Json written = record::write_value<Operator, ComparisonOperatorCodec>(range);
  EXPECT_EQ(written.at("kind"), "in_range");
  EXPECT_EQ(written.at("min"), 1.0);
  EXPECT_EQ((record::read_from_value<Operator, ComparisonOperatorCodec>(written)), range);
}

}  // namespace
}  // namespace velk::spec
