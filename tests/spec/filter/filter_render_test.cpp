#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "spec/filter/filter_parse.hpp"
#include "spec/filter/filter_render.hpp"

namespace velk::spec {
namespace {

TEST(FilterRender, CanonicalTextOfParsedFilters) {
  struct Case {
    const char* typed;
    const char* rendered;
  };
  const Case cases[] = {
      {"(a = 1 or b = 2) and c = 3", "(a = 1 or b = 2) and c = 3"},
      {"a=1 AND b=2 OR c=3", "a = 1 and b = 2 or c = 3"},
      {"a = 1 and (b = 2 and c = 3)", "a = 1 and (b = 2 and c = 3)"},
      {"a = 1 or (b = 2 or c = 3)", "a = 1 or (b = 2 or c = 3)"},
      {"((a = 1))", "a = 1"},
      {"not (a = 1 or b = 2)", "not (a = 1 or b = 2)"},
      {"not (a = 1 and b = 2)", "not (a = 1 and b = 2)"},
      {"NOT not a = 1", "not not a = 1"},
      {"a = 1 and not (b = 2 or c = 3)", "a = 1 and not (b = 2 or c = 3)"},
      {"x = 1.0", "x = 1.0"},
      {"x = 1.50", "x = 1.5"},
      {"x = -0.0", "x = -0.0"},
      {"x = 0.000001", "x = 0.000001"},
      {"x = 12345678901234567890.5", "x = 12345678901234567000.0"},
      {"x = 007", "x = 7"},
      {"x = -42", "x = -42"},
      {"age > 5m", "age > 300000000000ns"},
      {"labels.\"file name\" exists", "labels.\"file name\" exists"},
      {"labels.a.\"b\" = true", "labels.a.b = true"},
      {"labels.\"1x\" exists", "labels.\"1x\" exists"},
      {"labels.\"a..b\" exists", "labels.\"a..b\" exists"},
      {"labels.\"a.\" exists", "labels.\"a.\" exists"},
      {"annotations.\"é\" exists", "annotations.\"é\" exists"},
      {"attributes.app.tier/x-y = \"v\"", "attributes.app.tier/x-y = \"v\""},
      {"labels.and = 1", "labels.and = 1"},
      {"labels.\"And\" = 1", "labels.\"And\" = 1"},
      {"labels.\"TRUE\".x = 1", "labels.\"TRUE.x\" = 1"},
      {"x in [1,\"api\" , TRUE]", "x in [1, \"api\", true]"},
      {"x not in [2]", "x not in [2]"},
      {"x =~ \"a\\\\d\"", "x =~ \"a\\\\d\""},
      {"x !~ \"a\\nb\\\"\"", "x !~ \"a\\nb\\\"\""},
      {"x = \"tab\\there\\r\"", "x = \"tab\\there\\r\""},
      {"x NOT EXISTS", "x not exists"},
      {"labels exists", "labels exists"},
  };
  for (const Case& c : cases) {
    const FilterQuery tree = parse_filter_query(c.typed);
    const std::string rendered = render_filter_query(tree);
    EXPECT_EQ(rendered, c.rendered) << c.typed;
    EXPECT_EQ(parse_filter_query(rendered), tree) << c.typed;
  }
}

TEST(FilterRender, BuiltTreesReadBack) {
  const auto eq = [](const char* field, FilterValue value) {
    return FilterQuery::leaf({{FilterField::Kind::Plain, field}, FilterOp::Eq, std::move(value)});
  };
  struct Case {
    FilterQuery tree;
    const char* rendered;
  };
  const Case cases[] = {
      {FilterQuery::all_of({eq("a", std::int64_t{1}), FilterQuery::any_of({eq("b", 2.5), eq("c", true)})}),
       "a = 1 and (b = 2.5 or c = true)"},
      {FilterQuery::any_of({FilterQuery::any_of({eq("a", std::int64_t{1}), eq("b", std::int64_t{2})}),
                            FilterQuery::all_of({eq("c", std::int64_t{3}), eq("d", std::int64_t{4})})}),
       "(a = 1 or b = 2) or c = 3 and d = 4"},
      {FilterQuery::negation(FilterQuery::negation(eq("a", std::string("x\ty")))), "not not a = \"x\\ty\""},
      {FilterQuery::leaf({{FilterField::Kind::Label, "a b.c"}, FilterOp::Exists, std::monostate{}}),
       "labels.\"a b.c\" exists"},
      {eq("d", FilterDuration{1}), "d = 1ns"},
  };
  for (const Case& c : cases) {
    const std::string rendered = render_filter_query(c.tree);
    EXPECT_EQ(rendered, c.rendered);
    EXPECT_EQ(parse_filter_query(rendered), c.tree) << rendered;
  }
}

// Float literals the parser accepts, including those beyond the double range
// (an infinity of their sign) and those too small for it (a zero of their
// sign): parse, render, parse again gives the same double, bit for bit.
TEST(FilterRender, EveryFloatLiteralReadsBack) {
  const std::string zeros(400, '0');
  const std::string literals[] = {
      "0.0",
      "-0.0",
      "1.5",
      "0.1",
      "-123456789.123456789",
      "1" + std::string(308, '0') + ".0",                  // 1e308
      "17976931348623157" + std::string(292, '0') + ".0",  // the largest double
      "17976931348623159" + std::string(292, '0') + ".0",  // rounds up to infinity
      "1" + zeros + ".0",                                  // beyond the range
      "-1" + zeros + ".5",
      "0." + std::string(323, '0') + "5",  // the smallest subnormal
      "0." + std::string(323, '0') + "2",  // rounds down to zero
      "0." + zeros + "1",
      "-0." + zeros + "1",
  };
  for (const std::string& literal : literals) {
    SCOPED_TRACE(literal.substr(0, 40));
    const FilterQuery tree = parse_filter_query("x = " + literal + " or x in [1, " + literal + "]");
    const std::string rendered = render_filter_query(tree);
    const FilterQuery again = parse_filter_query(rendered);
    ASSERT_EQ(again, tree) << rendered;
    EXPECT_EQ(render_filter_query(again), rendered);
    const double first = std::get<double>(std::get<FilterValue>(tree.children[0].predicate->operand));
    const double second = std::get<double>(std::get<FilterValue>(again.children[0].predicate->operand));
    EXPECT_EQ(std::signbit(first), std::signbit(second));
  }
  const FilterQuery infinite = parse_filter_query("x = " + std::string("1") + zeros + ".0");
  EXPECT_EQ(std::get<double>(std::get<FilterValue>(infinite.predicate->operand)),
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(render_filter_query(infinite), "x = 2" + std::string(308, '0') + ".0");
}

}  // namespace
}  // namespace velk::spec
