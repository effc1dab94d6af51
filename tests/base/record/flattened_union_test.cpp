// An internally tagged union flattened into its record: the record claims
// its own members, the union is read from the rest, and its tag and members
// are written at the record's level.

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "sample_records.hpp"
#include "support/read_outcome.hpp"

namespace velk::record::samples {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::name_of;
using velk::testing::outcome_of;
using velk::testing::read_as;

template <typename T>
T read_flattened_yaml(std::string_view text) {
  yaml::DocumentStream stream(text);
  return read_from_yaml<T>(*stream.next(), YamlScalars::AsWritten);
}

template <typename T>
std::string flattened_yaml_failure(std::string_view text) {
  return outcome_of([&] { static_cast<void>(read_flattened_yaml<T>(text)); });
}

TEST(FlattenedUnion, ReadsWhateverTheMemberOrder) {
  const Drawing square{"t", Square{2, "red"}, 3};
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(read_as<Drawing>(input, R"({"title":"t","kind":"square","side":2,"colour":"red","layer":3})"), square);
    EXPECT_EQ(read_as<Drawing>(input, R"({"side":2,"layer":3,"colour":"red","title":"t","kind":"square"})"), square);
    // The set-aside members are a buffered value, which may give the tag by
    // its position.
    EXPECT_EQ(read_as<Drawing>(input, R"({"kind":1,"side":2,"colour":"red","layer":3,"title":"t"})"), square);
    EXPECT_EQ(read_as<Drawing>(input, R"({"kind":"blank"})"), (Drawing{std::nullopt, Blank{}, std::nullopt}));
    EXPECT_EQ(read_as<Sheet>(input, R"({"radius":0.5,"name":"s","kind":"circle","title":"t"})"),
              (Sheet{"s", Drawing{"t", Circle{0.5}, std::nullopt}}));
  }
  EXPECT_EQ(read_flattened_yaml<Drawing>("title: 1.5\nkind: square\nside: 2\ncolour: red\nlayer: 3\n"),
            (Drawing{"1.5", Square{2, "red"}, 3}));
  EXPECT_EQ(read_flattened_yaml<Sheet>("kind: circle\nname: s\nradius: 2\n"),
            (Sheet{"s", Drawing{std::nullopt, Circle{2}, {}}}));
}

TEST(FlattenedUnion, RecordFailuresComeBeforeTheUnions) {
  expect_outcomes<Drawing>({
      {R"({"kind":"nope","title":1})", "invalid type: integer `1`, expected a string at line 1 column 24",
       "invalid type: integer `1`, expected a string", "invalid type: integer `1`, expected a string"},
      {R"({"layer":-1,"radius":"r"})", "invalid value: integer `-1`, expected u32 at line 1 column 11",
       "invalid value: integer `-1`, expected u32", "invalid value: integer `-1`, expected u32"},
      {R"({"title":"t"})", "missing field `kind` at line 1 column 13", "missing field `kind`", "missing field `kind`"},
      {R"({"kind":"circle"})", "missing field `radius` at line 1 column 17", "missing field `radius`",
       "missing field `radius`"},
      {R"({"kind":"Circle","radius":1})",
       "unknown variant `Circle`, expected one of `circle`, `square`, `blank` at line 1 column 28",
       "unknown variant `Circle`, expected one of `circle`, `square`, `blank`",
       "unknown variant `Circle`, expected one of `circle`, `square`, `blank`"},
      {R"({"kind":"circle","radius":1,"edge":2})", "unknown field `edge`, expected `radius` at line 1 column 37",
       "unknown field `edge`, expected `radius`", "unknown field `edge`, expected `radius`"},
      // A parsed value has kept the later tag.
      {R"({"kind":"circle","radius":1,"kind":"square"})", "duplicate field `kind` at line 1 column 44",
       "unknown field `radius`, expected `side` or `colour`", "duplicate field `kind`"},
      {R"({"title":null,"kind":"blank","title":"t"})", "duplicate field `title` at line 1 column 36", "read",
       "duplicate field `title`"},
      {R"(["t","circle",1])", "invalid type: sequence, expected struct Drawing at line 1 column 0",
       "invalid type: sequence, expected struct Drawing", "invalid type: sequence, expected struct Drawing"},
  });
  EXPECT_EQ(flattened_yaml_failure<Drawing>("kind: circle\ntitle: [x]\n"),
            "title: invalid type: sequence, expected a string at line 2 column 8");
  // The union's failures are placed at the start of the record's mapping.
  EXPECT_EQ(flattened_yaml_failure<std::vector<Drawing>>("- kind: blank\n- title: t\n"),
            "[1]: missing field `kind` at line 2 column 3");
  EXPECT_EQ(flattened_yaml_failure<std::vector<Drawing>>("- kind: circle\n  radius: 1\n  edge: 2\n"),
            "[0]: unknown field `edge`, expected `radius` at line 1 column 3");
  EXPECT_EQ(flattened_yaml_failure<Drawing>("- circle\n"), "invalid type: sequence, expected struct Drawing");
}

TEST(FlattenedUnion, WrittenAtTheRecordsLevelInDeclarationOrder) {
  EXPECT_EQ(write_text(Drawing{"t", Square{2, std::nullopt}, 3}),
            R"({"title":"t","kind":"square","side":2,"layer":3})");
  EXPECT_EQ(write_value(Drawing{std::nullopt, Blank{}, std::nullopt}), Json::parse(R"({"kind":"blank"})"));
  const Sheet sheet{"s", Drawing{std::nullopt, Circle{1.5}, 0}};
  EXPECT_EQ(write_indented_text(sheet),
            "{\n  \"name\": \"s\",\n  \"kind\": \"circle\",\n  \"radius\": 1.5,\n  \"layer\": 0\n}");
  EXPECT_EQ(read_from_text<Sheet>(write_text(sheet)), sheet);
}

struct Versioned {
  Bump bump;
};

TEST(FlattenedUnion, OnlyAnInternallyTaggedUnionStandsFlattened) {
  EXPECT_THROW(RecordSpec("Versioned", Unknown::Refuse, {flattened_union<&Versioned::bump>()}), std::logic_error);
}

}  // namespace
}  // namespace velk::record::samples
