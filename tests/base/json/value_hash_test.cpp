#include <gtest/gtest.h>

#include "base/json/value_depth.hpp"
#include "base/json/value_equality.hpp"
#include "base/json/value_hash.hpp"

namespace velk::json {
namespace {

// Pairs of values and whether json_values_equal holds them equal: equal
// values must hash alike, and these unequal ones hash apart.
TEST(JsonValueHash, AgreesWithValueEquality) {
  struct Case {
    Json left;
    Json right;
    bool equal;
  };
  const Case cases[] = {
      {Json::parse(R"({"a":1,"b":[1,{"c":null,"d":"x"}]})"), Json::parse(R"({"b":[1,{"d":"x","c":null}],"a":1})"),
       true},
      {Json(std::int64_t{5}), Json(std::uint64_t{5}), true},
      {Json(0.0), Json(-0.0), true},
      {Json::parse("1.0"), Json::parse("1.00"), true},
      {Json::parse("{}"), Json::object(), true},
      {Json::parse("[1,2]"), Json::parse("[2,1]"), false},
      {Json::parse("1"), Json::parse("1.0"), false},
      {Json::parse("-1"), Json::parse("18446744073709551615"), false},
      {Json::parse(R"({"a":1,"b":2})"), Json::parse(R"({"a":2,"b":1})"), false},
      {Json::parse(R"({"a":null})"), Json::parse("{}"), false},
      {Json::parse("[]"), Json::parse("{}"), false},
      {Json::parse(R"(["a"])"), Json::parse(R"({"a":null})"), false},
      {Json::parse(R"("true")"), Json(true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left.dump() + " " + c.right.dump());
    ASSERT_EQ(json_values_equal(c.left, c.right), c.equal);
    EXPECT_EQ(json_value_hash(c.left) == json_value_hash(c.right), c.equal);
  }
}

TEST(JsonValueHash, NestingIsBounded) {
  Json deep = Json::array();
  for (int i = 0; i < kMaxValueDepth; ++i) deep = Json::array({std::move(deep)});
  EXPECT_THROW(json_value_hash(deep), ValueTooDeepError);
}

}  // namespace
}  // namespace velk::json
