// The same documents read through the three front ends: JSON text, a parsed
// JSON value and a buffered value.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sample_records.hpp"
#include "support/read_outcome.hpp"

namespace velk::record::samples {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::message_of;
using velk::testing::name_of;
using velk::testing::read_as;

TEST(RecordFrontEnds, PlainRecordFailures) {
  expect_outcomes<Point>({
      // A repeated member reaches the reader from text and buffered
      // values; a parsed value has kept the later one.
      {R"({"x":1,"x":2})", "duplicate field `x` at line 1 column 10", "read", "duplicate field `x`"},
      {R"({"x":1,"label":null,"label":"a"})", "duplicate field `label` at line 1 column 27", "read",
       "duplicate field `label`"},
      // Missing members are reported after the closing brace.
      {R"({ "label": "a" })", "missing field `x` at line 1 column 16", "missing field `x`", "missing field `x`"},
      {"{\n  \"tags\": []\n}", "missing field `x` at line 3 column 1", "missing field `x`", "missing field `x`"},
      {R"({"x":"a"})", "invalid type: string \"a\", expected u32 at line 1 column 8",
       "invalid type: string \"a\", expected u32", "invalid type: string \"a\", expected u32"},
      {R"({"x":[1]})", "invalid type: sequence, expected u32 at line 1 column 5",
       "invalid type: sequence, expected u32", "invalid type: sequence, expected u32"},
      {R"({"x":1,"y":2})", "unknown field `y`, expected one of `x`, `label`, `tags` at line 1 column 10",
       "unknown field `y`, expected one of `x`, `label`, `tags`",
       "unknown field `y`, expected one of `x`, `label`, `tags`"},
      {R"({"x":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 15",
       "invalid value: integer `4294967296`, expected u32", "invalid value: integer `4294967296`, expected u32"},
      {R"({"x":1,"tags":null})", "invalid type: null, expected a sequence at line 1 column 18",
       "invalid type: null, expected a sequence", "invalid type: null, expected a sequence"},
      {"5", "invalid type: integer `5`, expected struct Point at line 1 column 1",
       "invalid type: integer `5`, expected struct Point", "invalid type: integer `5`, expected struct Point"},
      {"\"p\"", "invalid type: string \"p\", expected struct Point at line 1 column 3",
       "invalid type: string \"p\", expected struct Point", "invalid type: string \"p\", expected struct Point"},
  });
}

TEST(RecordFrontEnds, PositionalFormLengths) {
  expect_outcomes<Point>({
      {"[1,null]", "read", "read", "read"},
      {"[]", "invalid length 0, expected struct Point with 3 elements at line 1 column 2",
       "invalid length 0, expected struct Point with 3 elements",
       "invalid length 0, expected struct Point with 3 elements"},
      // The record's rule: an optional member needs its element.
      {"[1]", "invalid length 1, expected struct Point with 3 elements at line 1 column 3",
       "invalid length 1, expected struct Point with 3 elements",
       "invalid length 1, expected struct Point with 3 elements"},
      {"[1, null, [], 4]", "trailing characters at line 1 column 15",
       "invalid length 4, expected fewer elements in array", "invalid length 4, expected 3 elements in sequence"},
      {"[1, \"a\", []]", "read", "read", "read"},
  });
  expect_outcomes<Pair>({
      {R"(["a"])", "read", "read", "read"},
      {"[]", "invalid length 0, expected struct Pair with 2 elements at line 1 column 2",
       "invalid length 0, expected struct Pair with 2 elements",
       "invalid length 0, expected struct Pair with 2 elements"},
      {R"(["a", 1, 2])", "trailing characters at line 1 column 10",
       "invalid length 3, expected fewer elements in array", "invalid length 3, expected 2 elements in sequence"},
  });
  // The count names the first member that may not be left off.
  expect_outcomes<Gap>({
      {R"(["a", null, "c"])", "read", "read", "read"},
      {R"(["a"])", "invalid length 2, expected struct Gap with 4 elements at line 1 column 5",
       "invalid length 2, expected struct Gap with 4 elements",
       "invalid length 2, expected struct Gap with 4 elements"},
  });
  expect_outcomes<Whole>({
      {R"(["a", []])", "read", "read", "read"},
      {R"(["a"])", "invalid length 1, expected struct Whole with 2 elements at line 1 column 5",
       "invalid length 1, expected struct Whole with 2 elements",
       "invalid length 1, expected struct Whole with 2 elements"},
  });
}

TEST(RecordFrontEnds, ValuesReadTheSameEverywhere) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(read_as<Point>(input, R"({"tags":["t"],"label":null,"x":7})"), (Point{7, std::nullopt, {"t"}}));
    EXPECT_EQ(read_as<Point>(input, R"([7, "l", ["a", "b"]])"), (Point{7, "l", {"a", "b"}}));
    EXPECT_EQ(read_as<Pair>(input, R"({"first":"a","other":{"deep":[1,2]},"second":-4})"), (Pair{"a", -4}));
  }
  EXPECT_EQ(read_as<Point>(Input::Parsed, R"({"x":1,"x":2})").x, 2u);
}

TEST(RecordFrontEnds, FlattenedPartWithoutCatchAll) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(read_as<StrictCall>(input, R"({"top_k":3,"name":"n"})"), (StrictCall{"n", Limits{3}}));
  }
  EXPECT_EQ(failure_of<StrictCall>(Input::Text, R"({"name":"n","top_p":1})"),
            "unknown field `top_p`, there are no fields at line 1 column 22");
  EXPECT_EQ(failure_of<StrictCall>(Input::Parsed, R"({"name":"n","top_p":1})"),
            "unknown field `top_p`, there are no fields");
}

TEST(RecordFrontEnds, MemberReadUnderAnAlias) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(read_as<InlineData>(input, R"({"mimeType":"a/b","data":"x"})"), (InlineData{"a/b", "x"}));
    const auto twice = failure_of<InlineData>(input, R"({"mime_type":"a/b","mimeType":"c/d"})");
    EXPECT_TRUE(twice.starts_with("duplicate field `mime_type`")) << twice;
    const auto unknown = failure_of<InlineData>(input, R"({"type":1})");
    EXPECT_TRUE(unknown.starts_with("unknown field `type`, expected one of `mimeType`, `mime_type`, `data`"))
        << unknown;
  }
  EXPECT_EQ(write_text(InlineData{"a/b", "x"}), R"({"mime_type":"a/b","data":"x"})");
}

TEST(RecordFrontEnds, TextStopsAtTheFirstFailure) {
  // A type fault early in the document wins over a syntax fault later.
  EXPECT_EQ(failure_of<Point>(Input::Text, R"({"x":"a", nonsense)"),
            "invalid type: string \"a\", expected u32 at line 1 column 8");
  EXPECT_EQ(failure_of<Point>(Input::Text, R"({"x":1} x)"), "trailing characters at line 1 column 9");
  EXPECT_EQ(failure_of<Point>(Input::Text, R"({"x":1,})"), "trailing comma at line 1 column 8");
  EXPECT_EQ(failure_of<Point>(Input::Text, "[1, null, [], ]"), "trailing comma at line 1 column 15");
  EXPECT_EQ(failure_of<Point>(Input::Text, R"({"x" 1})"), "expected `:` at line 1 column 6");
}

TEST(RecordFrontEnds, UnsignedBoundaries) {
  struct Bound {
    std::string_view text;
    std::string_view outcome;
  };
  const Bound bounds[] = {
      {"1024.0", "invalid type: floating point `1024.0`, expected u32"},
      {"4294967295", "read"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"-1", "invalid value: integer `-1`, expected u32"},
      {"true", "invalid type: boolean `true`, expected u32"},
  };
  for (const auto& bound : bounds) {
    SCOPED_TRACE(std::string(bound.text));
    EXPECT_EQ(failure_of<std::uint32_t>(Input::Parsed, bound.text), bound.outcome);
    EXPECT_EQ(failure_of<std::uint32_t>(Input::Buffered, bound.text), bound.outcome);
  }
  EXPECT_EQ(read_as<std::uint32_t>(Input::Text, "4294967295"), 4294967295u);
  EXPECT_EQ(failure_of<std::int64_t>(Input::Parsed, "9223372036854775808"),
            "invalid value: integer `9223372036854775808`, expected i64");
  EXPECT_EQ(read_as<std::int64_t>(Input::Text, "-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
}

TEST(RecordFrontEnds, SinglePrecisionNumbers) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(read_as<float>(input, "1"), 1.0f);
    EXPECT_EQ(read_as<float>(input, "0.1"), 0.1f);
    // Beyond the single-precision range a number is refused, as an integer
    // beyond its type's range is.
    EXPECT_EQ(message_of<float>(input, "1e39"), "invalid value: floating point `1e39`, expected f32");
    EXPECT_EQ(message_of<float>(input, "-1e51"), "invalid value: floating point `-1e51`, expected f32");
    EXPECT_EQ(read_as<float>(input, "3.4028235e38"), std::numeric_limits<float>::max());
    EXPECT_EQ(read_as<double>(input, "3"), 3.0);
    EXPECT_EQ(failure_of<float>(input, "\"1\"").substr(0, 35), "invalid type: string \"1\", expected ");
  }
  // The failure of a member names its place in the text.
  EXPECT_EQ(failure_of<Settings>(Input::Text, R"({"max_tokens":1,"temperature":1e51})"),
            "invalid value: floating point `1e51`, expected f32 at line 1 column 34");
  // The largest single-precision value and what rounds down to it stay finite.
  const double largest = std::numeric_limits<float>::max();
  const double halfway = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  EXPECT_EQ(narrow_to_f32(largest), std::numeric_limits<float>::max());
  EXPECT_EQ(narrow_to_f32(halfway - std::ldexp(1.0, 80)), std::numeric_limits<float>::max());
  EXPECT_EQ(narrow_to_f32(halfway), std::numeric_limits<float>::infinity());
}

TEST(RecordFrontEnds, YamlFlavourNamesNullUnitValue) {
  EXPECT_EQ(failure_of<Point>(Input::Parsed, R"({"x":null})", kYamlFlavour), "invalid type: unit value, expected u32");
}

TEST(RecordFrontEnds, NestingIsBounded) {
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += R"({"children":[)";
  for (int i = 0; i < 200; ++i) deep += "]}";
  for (const auto input : {Input::Text, Input::Parsed}) {
    SCOPED_TRACE(name_of(input));
    const auto failure = failure_of<Tree>(input, deep);
    EXPECT_EQ(failure.substr(0, 24), "recursion limit exceeded");
  }
  EXPECT_EQ(failure_of<Tree>(Input::Text, deep), "recursion limit exceeded at line 1 column 832");
  // The value of an ignored member is skipped within the same bound.
  std::string skipped = R"({"other":)" + std::string(300, '[') + std::string(300, ']') + "}";
  EXPECT_EQ(failure_of<Tree>(Input::Text, skipped), "recursion limit exceeded at line 1 column 136");
}

}  // namespace
}  // namespace velk::record::samples
