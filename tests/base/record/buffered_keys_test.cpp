// Buffered maps that Python handed over: member keys that are bytes,
// integers or values of other kinds, and values that are bytes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "sample_records.hpp"
#include "support/read_outcome.hpp"

namespace velk::record::samples {
namespace {

using velk::testing::kRead;
using velk::testing::outcome_of;

Content buffered_text(std::string text) { return Content(std::move(text)); }
Content buffered_bytes(std::string bytes) { return Content(Content::Bytes{std::move(bytes)}); }
Content buffered_unsigned(std::uint64_t value) { return Content(value); }
Content buffered_map(Content::Entries entries) { return Content(std::move(entries)); }
using BufferedTextMap = std::map<std::string, std::uint32_t>;

template <typename T>
std::string buffered_outcome(const Content& value) {
  return outcome_of([&] { static_cast<void>(read_from_buffered<T>(value)); });
}

TEST(BufferedKeys, RecordMembersByNameBytesOrPosition) {
  // Point: x, label, tags; refuses other members.
  const Content by_kinds = buffered_map({
      {buffered_unsigned(1), buffered_text("here")},
      {buffered_bytes("x"), buffered_unsigned(4)},
      {buffered_text("tags"), Content(Content::Sequence{buffered_bytes("a")})},
  });
  EXPECT_EQ(read_from_buffered<Point>(by_kinds), (Point{4, "here", {"a"}}));

  struct Case {
    Content key;
    std::string outcome;
  };
  const std::vector<Case> point_cases = {
      {buffered_unsigned(2), kRead},
      {buffered_unsigned(3), "invalid value: integer `3`, expected field index 0 <= i < 3"},
      {Content(std::int64_t{-1}), "invalid type: integer `-1`, expected field identifier"},
      {Content(1.5), "invalid type: floating point `1.5`, expected field identifier"},
      {Content(true), "invalid type: boolean `true`, expected field identifier"},
      {Content(), "invalid type: null, expected field identifier"},
      {Content(Content::Sequence{}), "invalid type: sequence, expected field identifier"},
      {buffered_bytes("colour"), "unknown field `colour`, expected one of `x`, `label`, `tags`"},
      {buffered_bytes("col\xffour"), "unknown field `col\xef\xbf\xbdour`, expected one of `x`, `label`, `tags`"},
      // The same member by name and by position.
      {buffered_unsigned(0), "duplicate field `x`"},
  };
  for (const auto& c : point_cases) {
    SCOPED_TRACE(c.outcome);
    const Content value =
        buffered_map({{buffered_text("x"), buffered_unsigned(1)}, {c.key, Content(Content::Sequence{})}});
    EXPECT_EQ(buffered_outcome<Point>(value), c.outcome);
  }

  // Pair: first, second; skips other members, a position past its members
  // and bytes that are not UTF-8 included.
  for (const Content& skipped :
       {buffered_unsigned(2), buffered_unsigned(99), buffered_bytes("\xfe"), buffered_text("z")}) {
    const Content value = buffered_map({{skipped, buffered_text("?")}, {buffered_unsigned(0), buffered_text("one")}});
    EXPECT_EQ(read_from_buffered<Pair>(value), (Pair{"one", std::nullopt}));
  }
}

TEST(BufferedKeys, TextsFromBytes) {
  EXPECT_EQ(read_from_buffered<std::string>(buffered_bytes("caf\xc3\xa9")), "caf\xc3\xa9");
  EXPECT_EQ(buffered_outcome<std::string>(buffered_bytes("\xc3")), "invalid value: byte array, expected a string");
  EXPECT_EQ(buffered_outcome<std::uint32_t>(buffered_bytes("1")), "invalid type: byte array, expected u32");
  // A map from texts takes keys that are texts or bytes holding UTF-8.
  const Content keyed =
      buffered_map({{buffered_bytes("b"), buffered_unsigned(2)}, {buffered_text("a"), buffered_unsigned(1)}});
  EXPECT_EQ(read_from_buffered<BufferedTextMap>(keyed), (BufferedTextMap{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(buffered_outcome<BufferedTextMap>(buffered_map({{buffered_unsigned(1), buffered_unsigned(1)}})),
            "invalid type: integer `1`, expected a string");
  EXPECT_EQ(buffered_outcome<BufferedTextMap>(buffered_map({{buffered_bytes("\xff"), buffered_unsigned(1)}})),
            "invalid value: byte array, expected a string");
}

TEST(BufferedKeys, JsonValuesHoldNoBytesAndOnlyTextKeys) {
  EXPECT_EQ(json_from_content(buffered_map({{buffered_bytes("k"), buffered_text("v")}})), Json::parse(R"({"k":"v"})"));
  const auto json_failure = [](const Content& value) {
    return outcome_of([&] { static_cast<void>(json_from_content(value)); });
  };
  EXPECT_EQ(json_failure(buffered_map({{buffered_unsigned(7), buffered_text("v")}})),
            "invalid type: integer `7`, expected a string");
  EXPECT_EQ(json_failure(buffered_map({{buffered_bytes("\x80"), buffered_text("v")}})),
            "invalid value: byte array, expected a string");
  EXPECT_EQ(json_failure(Content(Content::Sequence{buffered_bytes("ab")})),
            "invalid type: byte array, expected any valid JSON value");
  // A record's members set aside for its catch-all become JSON the same way.
  const Content settings = buffered_map(
      {{buffered_text("max_tokens"), buffered_unsigned(5)}, {buffered_text("seed"), buffered_bytes("\x01")}});
  EXPECT_EQ(buffered_outcome<Settings>(settings), "invalid type: byte array, expected any valid JSON value");
}

// An untagged alternative whose required member the input has no name for
// is passed over, but a key given as a member's position or as bytes still
// reaches every alternative.
TEST(BufferedKeys, UntaggedRecordAlternativesByNameBytesOrPosition) {
  EXPECT_EQ(read_from_text<Figure>(R"({"side":2})"), Figure(Square{2, std::nullopt}));
  EXPECT_EQ(read_from_text<Figure>(R"({"radius":2})"), Figure(Circle{2.0}));
  // Circle has its member but refuses its value; Square lacks its own.
  EXPECT_EQ(buffered_outcome<Figure>(buffered_map({{buffered_text("radius"), buffered_text("r")}})),
            "data did not match any variant of untagged enum Figure");
  EXPECT_EQ(read_from_buffered<Figure>(buffered_map({{buffered_unsigned(0), buffered_unsigned(3)}})),
            Figure(Circle{3.0}));
  EXPECT_EQ(read_from_buffered<Figure>(buffered_map({{buffered_bytes("radius"), buffered_unsigned(3)}})),
            Figure(Circle{3.0}));
  EXPECT_EQ(read_from_buffered<Figure>(buffered_map(
                {{buffered_text("side"), buffered_unsigned(4)}, {buffered_unsigned(1), buffered_text("red")}})),
            Figure(Square{4, "red"}));
  EXPECT_EQ(buffered_outcome<Figure>(buffered_map({{buffered_text("colour"), buffered_text("red")}})),
            "data did not match any variant of untagged enum Figure");
  EXPECT_EQ(read_from_text<Figure>("[5]"), Figure(Circle{5.0}));
}

}  // namespace
}  // namespace velk::record::samples
