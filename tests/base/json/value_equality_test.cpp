#include "base/json/value_equality.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "base/json/json_reader.hpp"
#include "base/json/value_depth.hpp"

namespace velk::json {
namespace {

bool equal_texts(const char* left, const char* right) {
  return json_values_equal(parse_json_text(left), parse_json_text(right));
}

TEST(JsonValueEquality, ComparesByKindAndValue) {
  EXPECT_TRUE(equal_texts(R"({"a":1,"b":[1.5,"x",null,true]})", R"({"b":[1.5,"x",null,true],"a":1})"));
  EXPECT_FALSE(equal_texts("1", "1.0"));
  EXPECT_FALSE(equal_texts("-1", "-1.0"));
  EXPECT_TRUE(equal_texts("0.0", "-0.0"));
  EXPECT_FALSE(equal_texts("[1,2]", "[2,1]"));
  EXPECT_FALSE(equal_texts("[1]", "[1,1]"));
  EXPECT_FALSE(equal_texts(R"({"a":1})", R"({"a":1,"b":1})"));
  EXPECT_FALSE(equal_texts(R"({"a":1})", R"({"b":1})"));
  EXPECT_FALSE(equal_texts(R"({"a":{"x":1}})", R"({"a":{"x":2}})"));
  EXPECT_FALSE(equal_texts("\"1\"", "1"));
  EXPECT_FALSE(equal_texts("null", "false"));
  EXPECT_FALSE(equal_texts("[]", "{}"));
}

TEST(JsonValueEquality, NonNegativeSignedIntegersCountAsUnsigned) {
  EXPECT_TRUE(json_values_equal(Json(std::int64_t{5}), Json(std::uint64_t{5})));
  EXPECT_FALSE(json_values_equal(Json(std::int64_t{-5}), Json(std::uint64_t{5})));
  EXPECT_FALSE(json_values_equal(Json(std::int64_t{5}), Json(5.0)));
}

TEST(JsonValueEquality, StopsAtTheDepthLimit) {
  Json deep = Json::array();
  for (int i = 0; i < kMaxValueDepth + 10; ++i) deep = Json::object({{"k", std::move(deep)}});
  EXPECT_THROW(json_values_equal(deep, deep), ValueTooDeepError);
}

}  // namespace
}  // namespace velk::json
