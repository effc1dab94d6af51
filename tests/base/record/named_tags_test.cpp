// Adjacent tags read as names, optional content, and enumerations given by
// position from buffered values.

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

TEST(RecordNamedTags, TagAsTextOrOneMemberObjectInEitherOrder) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(read_as<NamedStep>(input, R"({"op":"move","arg":3})"), NamedStep(std::int64_t{3}));
    EXPECT_EQ(read_as<NamedStep>(input, R"({"arg":3,"note":1,"op":{"move":null}})"), NamedStep(std::int64_t{3}));
    EXPECT_EQ(read_as<NamedStep>(input, R"({"op":"halt"})"), NamedStep(Halt{}));
    EXPECT_EQ(read_as<NamedStep>(input, R"({"op":"halt","arg":null})"), NamedStep(Halt{}));
    EXPECT_EQ(read_as<NamedStep>(input, R"([{"say":null},"hi"])"), NamedStep(std::optional<std::string>("hi")));
    EXPECT_EQ(read_as<MixedStep>(input, R"({"op":{"say":null},"arg":"hi"})"),
              MixedStep(std::optional<std::string>("hi")));
    EXPECT_EQ(read_as<MixedStep>(input, R"(["move",2])"), MixedStep(std::int64_t{2}));
    // A missing content is absent where the content is optional.
    EXPECT_EQ(read_as<NamedStep>(input, R"({"op":"say"})"), NamedStep(std::optional<std::string>()));
  }
  // A buffered value may give the variant's position.
  EXPECT_EQ(read_as<NamedStep>(Input::Buffered, R"({"arg":4,"op":1})"), NamedStep(std::int64_t{4}));
  EXPECT_EQ(read_as<MixedStep>(Input::Buffered, R"([1,4])"), MixedStep(std::int64_t{4}));
  // From a buffered value the one-member object may also hold an empty object.
  EXPECT_EQ(read_as<NamedStep>(Input::Buffered, R"({"op":{"halt":{}}})"), NamedStep(Halt{}));
}

TEST(RecordNamedTags, Refusals) {
  expect_outcomes<NamedStep>({
      {R"({"op":1,"arg":4})", "expected value at line 1 column 7", "invalid type: integer `1`, expected string or map",
       kRead},
      {R"({"op":3,"arg":4})", "expected value at line 1 column 7", "invalid type: integer `3`, expected string or map",
       "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {R"({"op":true})", "expected value at line 1 column 7", "invalid type: boolean `true`, expected string or map",
       "invalid type: boolean `true`, expected string or map"},
      {R"({"op":{},"arg":1})", "expected value at line 1 column 8",
       "invalid value: map, expected map with a single key", "invalid value: map, expected map with a single key"},
      {R"({"op":{"halt":null,"move":null}})", "expected value at line 1 column 18",
       "invalid value: map, expected map with a single key", "invalid value: map, expected map with a single key"},
      {R"({"op":{"halt":1}})", "invalid type: integer `1`, expected unit at line 1 column 15",
       "invalid type: integer `1`, expected unit", "invalid type: integer `1`, expected unit"},
      {R"({"op":"fly"})", "unknown variant `fly`, expected one of `halt`, `move`, `say` at line 1 column 11",
       "unknown variant `fly`, expected one of `halt`, `move`, `say`",
       "unknown variant `fly`, expected one of `halt`, `move`, `say`"},
      {R"({"op":"halt","arg":1})",
       "invalid type: integer `1`, expected unit variant NamedStep::Halt at line 1 column 20",
       "invalid type: integer `1`, expected unit variant NamedStep::Halt",
       "invalid type: integer `1`, expected unit variant NamedStep::Halt"},
      {R"({"arg":{},"op":"halt"})", "invalid type: map, expected unit variant NamedStep::Halt at line 1 column 22",
       "invalid type: map, expected unit variant NamedStep::Halt",
       "invalid type: map, expected unit variant NamedStep::Halt"},
      {R"({"op":"move"})", "missing field `arg` at line 1 column 13", "missing field `arg`", "missing field `arg`"},
      {R"({"arg":1})", "missing field `op` at line 1 column 9", "missing field `op`", "missing field `op`"},
      {R"(["halt"])", "invalid length 1, expected adjacently tagged enum NamedStep at line 1 column 8",
       "invalid length 1, expected adjacently tagged enum NamedStep",
       "invalid length 1, expected adjacently tagged enum NamedStep"},
      {R"([1,4])", "expected value at line 1 column 2", "invalid type: integer `1`, expected string or map", kRead},
  });
  // In the array form a mixed union reads a variant identifier.
  expect_outcomes<MixedStep>({
      {R"({"op":{"move":null},"arg":1})", kRead, kRead, kRead},
      {R"([{"move":null},1])", "invalid type: map, expected variant identifier at line 1 column 1",
       "invalid type: map, expected variant identifier", "invalid type: map, expected variant identifier"},
      {R"([3,1])", "invalid type: integer `3`, expected variant identifier at line 1 column 2",
       "invalid type: integer `3`, expected variant identifier",
       "invalid value: integer `3`, expected variant index 0 <= i < 3"},
  });
}

TEST(RecordNamedTags, EnumerationPositionsFromBufferedValues) {
  expect_outcomes<Size>({
      {"\"large\"", kRead, kRead, kRead},
      {"1", "expected value at line 1 column 1", "invalid type: integer `1`, expected string or map", kRead},
      {"3", "expected value at line 1 column 1", "invalid type: integer `3`, expected string or map",
       "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {"-1", "expected value at line 1 column 1", "invalid type: integer `-1`, expected string or map",
       "invalid type: integer `-1`, expected string or map"},
  });
  EXPECT_EQ(read_as<Size>(Input::Buffered, "1"), Size::Medium);
  // Positions are refused unless declared.
  EXPECT_EQ(failure_of<Colour>(Input::Buffered, "1"), "invalid type: integer `1`, expected string or map");
}

}  // namespace
}  // namespace velk::record::samples
