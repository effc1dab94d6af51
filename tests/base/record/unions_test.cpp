// Tagged, untagged and name-valued unions through the three front ends.

#include <gtest/gtest.h>

#include "sample_records.hpp"
#include "support/read_outcome.hpp"

namespace velk::record::samples {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::kRead;
using velk::testing::name_of;
using velk::testing::read_as;

TEST(RecordUnions, InternallyTaggedReadsTheTagWhereverItStands) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(read_as<Shape>(input, R"({"radius":2,"kind":"circle"})"), Shape(Circle{2}));
    EXPECT_EQ(read_as<Shape>(input, R"({"kind":"circle","radius":2})"), Shape(Circle{2}));
    EXPECT_EQ(read_as<Shape>(input, R"(["square", 4, "red"])"), Shape(Square{4, "red"}));
    EXPECT_EQ(read_as<Shape>(input, R"({"kind":"blank","anything":[1]})"), Shape(Blank{}));
    EXPECT_EQ(read_as<Shape>(input, R"(["blank"])"), Shape(Blank{}));
  }
  // An integer tag selects by position from a buffered value only.
  EXPECT_EQ(read_as<Shape>(Input::Buffered, R"({"kind":1,"side":3})"), Shape(Square{3, std::nullopt}));
}

TEST(RecordUnions, InternallyTaggedFailures) {
  expect_outcomes<Shape>({
      {R"({"kind":1,"side":3})", "invalid type: integer `1`, expected variant identifier at line 1 column 9",
       "invalid type: integer `1`, expected variant identifier", kRead},
      {R"({"kind":3})", "invalid type: integer `3`, expected variant identifier at line 1 column 9",
       "invalid type: integer `3`, expected variant identifier",
       "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {R"({"kind":"oval"})", "unknown variant `oval`, expected one of `circle`, `square`, `blank` at line 1 column 14",
       "unknown variant `oval`, expected one of `circle`, `square`, `blank`",
       "unknown variant `oval`, expected one of `circle`, `square`, `blank`"},
      // The tag is resolved before anything of the body is read.
      {R"({"radius":"x","kind":"oval"})",
       "unknown variant `oval`, expected one of `circle`, `square`, `blank` at line 1 column 27",
       "unknown variant `oval`, expected one of `circle`, `square`, `blank`",
       "unknown variant `oval`, expected one of `circle`, `square`, `blank`"},
      {R"({"radius":1})", "missing field `kind` at line 1 column 12", "missing field `kind`", "missing field `kind`"},
      {"[]", "missing field `kind` at line 1 column 2", "missing field `kind`", "missing field `kind`"},
      {R"({"kind":"circle","kind":"circle"})", "duplicate field `kind` at line 1 column 23", "missing field `radius`",
       "duplicate field `kind`"},
      // Body failures come from the buffered body: they have no place of
      // their own (an enclosing reader gives them one, see below).
      {R"({"kind":"circle","radius":"x"})", "invalid type: string \"x\", expected f64",
       "invalid type: string \"x\", expected f64", "invalid type: string \"x\", expected f64"},
      {R"({"kind":"square","side":1,"size":2})", "unknown field `size`, expected `side` or `colour`",
       "unknown field `size`, expected `side` or `colour`", "unknown field `size`, expected `side` or `colour`"},
      {R"(["square", 4])", "invalid length 1, expected struct variant Shape::Square with 2 elements",
       "invalid length 1, expected struct variant Shape::Square with 2 elements",
       "invalid length 1, expected struct variant Shape::Square with 2 elements"},
      {R"(["blank", 1])", "invalid length 1, expected 0 elements in sequence",
       "invalid length 1, expected 0 elements in sequence", "invalid length 1, expected 0 elements in sequence"},
      {"\"x\"", "invalid type: string \"x\", expected internally tagged enum Shape at line 1 column 3",
       "invalid type: string \"x\", expected internally tagged enum Shape",
       "invalid type: string \"x\", expected internally tagged enum Shape"},
  });
  // Inside a list, a body failure takes the place after the closing bracket.
  EXPECT_EQ(failure_of<std::vector<Shape>>(Input::Text, R"([{"kind":"circle","radius":"x"}])"),
            "invalid type: string \"x\", expected f64 at line 1 column 32");
}

TEST(RecordUnions, UntaggedGivesOnlyItsOwnMessage) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(read_as<Body>(input, "\"hi\""), Body(std::string("hi")));
    EXPECT_EQ(read_as<Body>(input, R"([{"x":1},[2,"p",[]]])"), Body(std::vector<Point>{{1, {}, {}}, {2, "p", {}}}));
    EXPECT_EQ(failure_of<Body>(input, R"([{"x":1},{"x":"deep fault"}])"),
              "data did not match any variant of untagged enum Body");
  }
  // Syntax faults met while buffering the value stay as they are.
  EXPECT_EQ(failure_of<Body>(Input::Text, R"([{"x":1},])"), "trailing comma at line 1 column 10");
  // Inside a record the message takes the place the record reader gives it.
  EXPECT_EQ(failure_of<std::vector<Body>>(Input::Text, "[1, \"a\"]"),
            "data did not match any variant of untagged enum Body at line 1 column 4");
}

TEST(RecordUnions, AdjacentlyTagged) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(read_as<Parameter>(input, R"({"type":"float","value":3})"), Parameter(3.0));
    EXPECT_EQ(read_as<Parameter>(input, R"({"value":1,"note":[],"type":"int"})"), Parameter(std::int64_t{1}));
    EXPECT_EQ(read_as<Parameter>(input, R"(["str", "a"])"), Parameter(std::string("a")));
  }
  expect_outcomes<Parameter>({
      {R"({"type":"int","value":3.5})", "invalid type: floating point `3.5`, expected i64 at line 1 column 25",
       "invalid type: floating point `3.5`, expected i64", "invalid type: floating point `3.5`, expected i64"},
      // A body held before its tag is read when the tag arrives.
      {R"({"value":3.5,"type":"int"})", "invalid type: floating point `3.5`, expected i64 at line 1 column 26",
       "invalid type: floating point `3.5`, expected i64", "invalid type: floating point `3.5`, expected i64"},
      {R"({"type":"int"})", "missing field `value` at line 1 column 14", "missing field `value`",
       "missing field `value`"},
      {R"({"value":1})", "missing field `type` at line 1 column 11", "missing field `type`", "missing field `type`"},
      {R"(["int"])", "invalid length 1, expected adjacently tagged enum ParameterValue at line 1 column 7",
       "invalid length 1, expected adjacently tagged enum ParameterValue",
       "invalid length 1, expected adjacently tagged enum ParameterValue"},
      {R"(["int", 1, 2])", "trailing characters at line 1 column 12",
       "invalid length 3, expected fewer elements in array", "invalid length 3, expected 2 elements in sequence"},
      {"null", "invalid type: null, expected adjacently tagged enum ParameterValue at line 1 column 4",
       "invalid type: null, expected adjacently tagged enum ParameterValue",
       "invalid type: null, expected adjacently tagged enum ParameterValue"},
      {R"({"type":"int","value":1,"type":"int"})", "duplicate field `type` at line 1 column 30", kRead,
       "duplicate field `type`"},
  });
  expect_outcomes<Implementation>({
      {R"({"kind":"circle","name":1,"spec":{"radius":1}})",
       "invalid value: string \"name\", expected \"kind\" or \"spec\" at line 1 column 23",
       "invalid value: string \"name\", expected \"kind\" or \"spec\"",
       "invalid value: string \"name\", expected \"kind\" or \"spec\""},
      {R"({"kind":"square","spec":"x"})", "invalid type: string \"x\", expected struct Square at line 1 column 27",
       "invalid type: string \"x\", expected struct Square", "invalid type: string \"x\", expected struct Square"},
  });
}

TEST(RecordUnions, NameValuedEnumeration) {
  expect_outcomes<Colour>({
      {"\"red\"", kRead, kRead, kRead},
      {R"({"green":null})", kRead, kRead, kRead},
      {R"({"green":{}})", "invalid type: map, expected unit at line 1 column 9", "invalid type: map, expected unit",
       kRead},
      {R"({"red":1})", "invalid type: integer `1`, expected unit at line 1 column 8",
       "invalid type: integer `1`, expected unit", "invalid type: integer `1`, expected unit"},
      {"{}", "expected value at line 1 column 2", "invalid value: map, expected map with a single key",
       "invalid value: map, expected map with a single key"},
      {R"({"red":null,"blue":null})", "expected value at line 1 column 11",
       "invalid value: map, expected map with a single key", "invalid value: map, expected map with a single key"},
      {"3", "expected value at line 1 column 1", "invalid type: integer `3`, expected string or map",
       "invalid type: integer `3`, expected string or map"},
      {"\"purple\"", "unknown variant `purple`, expected one of `red`, `green`, `blue` at line 1 column 8",
       "unknown variant `purple`, expected one of `red`, `green`, `blue`",
       "unknown variant `purple`, expected one of `red`, `green`, `blue`"},
  });
  EXPECT_EQ(read_as<Colour>(Input::Buffered, R"({"green":{}})"), Colour::Green);
}

TEST(RecordUnions, ExternallyTaggedVariantsWithMembers) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(read_as<Bump>(input, "\"major\""), Bump(Major{}));
    EXPECT_EQ(read_as<Bump>(input, R"({"pre":{"tag":"rc"}})"), Bump(Pre{"rc"}));
    EXPECT_EQ(read_as<Bump>(input, R"({"pre":["rc"]})"), Bump(Pre{"rc"}));
    EXPECT_EQ(failure_of<Bump>(input, "\"pre\""), "invalid type: unit variant, expected struct variant");
  }
  expect_outcomes<Bump>({
      {R"({"pre":"x"})", "invalid type: string \"x\", expected struct variant VersionBump::Pre at line 1 column 10",
       "invalid type: string \"x\", expected struct variant", "invalid type: string \"x\", expected struct variant"},
      {R"({"pre":{}})", "missing field `tag` at line 1 column 9", "missing field `tag`", "missing field `tag`"},
  });
}

}  // namespace
}  // namespace velk::record::samples
