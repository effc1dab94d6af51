#include "spec/model_data/arrow_dtype_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velk::spec {
namespace {

TEST(CanonicalDtype, AcceptedTexts) {
  for (const char* text : {"bool",
                           "uint64",
                           "large_binary",
                           "time64[ns]",
                           "timestamp[us, tz=UTC]",
                           "duration[ms]",
                           "decimal128(10, 2)",
                           "decimal256(76,0)",
                           "decimal128(+5, 2)",
                           "decimal128(1000, 2)",
                           "list<list<int8>>",
                           "large_list<utf8>",
                           "fixed_size_list<float32, 3>",
                           "fixed_size_list< float32 , 3 >",
                           "struct<a: int8, b: list<utf8>>",
                           "struct<_B2: decimal128(5, 2)>",
                           "dictionary<int32, utf8>",
                           "dictionary< uint8 , large_utf8 >",
                           "list<timestamp[ms, tz=UTC]>",
                           "struct<a: struct<b: fixed_size_list<int8, 2>>>"}) {
    EXPECT_TRUE(is_canonical_dtype(text)) << text;
  }
}

TEST(CanonicalDtype, RefusedTexts) {
  for (const char* text : {"",
                           "Bool",
                           "string",
                           "large_string",
                           "null",
                           " int8",
                           "timestamp[ms, tz=Europe/Paris]",
                           "timestamp[ms,tz=UTC]",
                           "time32[us]",
                           "decimal128(2, 3)",
                           "decimal128(0, 0)",
                           "decimal128(10)",
                           "decimal128(10, -1)",
                           "decimal128(1 0, 2)",
                           "decimal128(+-5, 2)",
                           "list<>",
                           "list< int8>",
                           "list<int8>x",
                           "list<int8>>",
                           "fixed_size_list<int8, 0>",
                           "fixed_size_list<int8>",
                           "struct<>",
                           "struct<a int8>",
                           "struct<1a: int8>",
                           "struct<a-b: int8>",
                           "struct<t: timestamp[ms, tz=UTC]>",
                           "dictionary<utf8, utf8>",
                           "dictionary<int8>",
                           "decimal128(10, 2"}) {
    EXPECT_FALSE(is_canonical_dtype(text)) << text;
  }
}

TEST(CanonicalDtype, DeepNestingAnswersWithoutExhaustingTheStack) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "list<";
  text += "int8";
  for (int i = 0; i < 100000; ++i) text += ">";
  EXPECT_FALSE(is_canonical_dtype(text));
  std::string shallow = "list<list<list<int8>>>";
  EXPECT_TRUE(is_canonical_dtype(shallow));
}

TEST(DtypeHelpers, ConstructorArgumentsAndBrackets) {
  EXPECT_EQ(constructor_arguments("list<a<b>>", "list<"), "a<b>");
  EXPECT_EQ(constructor_arguments("decimal128(1, 2)", "decimal128("), "1, 2");
  EXPECT_EQ(constructor_arguments("list<a>b", "list<"), std::nullopt);
  EXPECT_EQ(constructor_arguments("list<a", "list<"), std::nullopt);
  EXPECT_EQ(constructor_arguments("lis<a>", "list<"), std::nullopt);
  EXPECT_EQ(matching_close("a<(b>)>", 1, '>'), 4u);  // parentheses are not counted
  EXPECT_EQ(matching_close("a<<b>", 1, '>'), std::nullopt);
}

TEST(DtypeHelpers, SplitTopLevel) {
  using Parts = std::vector<std::string_view>;
  EXPECT_EQ(split_top_level("", ','), Parts{});
  EXPECT_EQ(split_top_level("a,b<c,d>,e(f,g)", ','), (Parts{"a", "b<c,d>", "e(f,g)"}));
  EXPECT_EQ(split_top_level(",", ','), (Parts{"", ""}));
  EXPECT_EQ(split_top_level("t[ms, tz]", ','), (Parts{"t[ms", " tz]"}));
  EXPECT_EQ(split_top_level("a>,b", ','), (Parts{"a>,b"}));
}

}  // namespace
}  // namespace velk::spec
