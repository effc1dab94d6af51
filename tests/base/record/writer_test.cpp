// Writing declared records as a JSON value, compact text and indented text,
// and reading them back.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/record/tree_source.hpp"
#include "base/record/yaml_source.hpp"
#include "sample_records.hpp"
#include "support/read_outcome.hpp"
#include "support/single_document.hpp"

namespace velk::record::samples {
namespace {

using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::name_of;
using velk::testing::read_as;

Request sample_request() {
  Request request;
  request.model = "m";
  request.metadata = Json{{"user", "u"}};
  request.settings.max_tokens = 5;
  request.settings.temperature = 0.7f;
  request.settings.extra = Json{{"n", nullptr}, {"top_k", 3}};
  return request;
}

TEST(RecordWriter, MembersInDeclarationOrderFlattenedThenCatchAll) {
  const auto request = sample_request();
  EXPECT_EQ(write_text(request),
            R"({"model":"m","metadata":{"user":"u"},"max_tokens":5,"temperature":0.7,"n":null,"top_k":3})");
  const Json value = write_value(request);
  EXPECT_EQ(
      value.dump(),
      R"({"model":"m","metadata":{"user":"u"},"max_tokens":5,"temperature":0.699999988079071,"n":null,"top_k":3})");
  EXPECT_EQ(value["temperature"].get<double>(), static_cast<double>(0.7f));
  EXPECT_TRUE(value["max_tokens"].is_number_unsigned());
}

TEST(RecordWriter, CatchAllEntryTakesTheWrittenMembersPlace) {
  auto request = sample_request();
  request.settings.extra = Json{{"model", "other"}, {"stop", "s"}, {"max_tokens", nullptr}};
  const std::string expected =
      R"({"model":"other","metadata":{"user":"u"},"max_tokens":null,"temperature":0.7,"stop":"s"})";
  EXPECT_EQ(write_text(request), expected);
  Json expected_value = Json::parse(expected);
  expected_value["temperature"] = static_cast<double>(0.7f);
  EXPECT_EQ(write_value(request).dump(), expected_value.dump());
}

TEST(RecordWriter, NumbersAndAbsentMembers) {
  Settings settings;
  settings.max_tokens = 4294967295u;
  settings.temperature = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(write_text(settings), R"({"max_tokens":4294967295,"temperature":null})");
  EXPECT_EQ(write_value(settings), Json::parse(R"({"max_tokens":4294967295,"temperature":null})"));
  settings.temperature = std::numeric_limits<float>::infinity();
  EXPECT_EQ(write_text(settings), R"({"max_tokens":4294967295,"temperature":null})");
  settings.temperature = 1e13f;
  EXPECT_EQ(write_text(settings), R"({"max_tokens":4294967295,"temperature":1e+13})");

  EXPECT_EQ(write_text(Marker{}), R"({"note":null})");
  EXPECT_EQ(read_from_text<Marker>(write_text(Marker{})), Marker{});
  EXPECT_EQ(failure_of<Marker>(Input::Parsed, "[null, null]"), "invalid type: sequence, expected struct Marker");
  EXPECT_EQ(write_text(Marker{"a", "b"}), R"({"note":"a","hidden":"b"})");
  EXPECT_EQ(write_text(Point{0, std::nullopt, {}}), R"({"x":0,"tags":[]})");
  EXPECT_EQ(write_text(Pair{"a", -1}), R"({"first":"a","second":-1})");
}

TEST(RecordWriter, TextEscapes) {
  const std::string text = std::string("q\"b\\t\t") + '\x01' + "/" + '\x7f' + "\xc3\xa9" + "\b\f\n\r";
  EXPECT_EQ(write_text(text), std::string("\"q\\\"b\\\\t\\t\\u0001/") + '\x7f' + "\xc3\xa9\\b\\f\\n\\r\"");
}

TEST(RecordWriter, IndentedLayout) {
  EXPECT_EQ(write_indented_text(Point{1, std::nullopt, {"a", "b"}}),
            "{\n  \"x\": 1,\n  \"tags\": [\n    \"a\",\n    \"b\"\n  ]\n}");
  EXPECT_EQ(write_indented_text(Point{1, std::nullopt, {}}), "{\n  \"x\": 1,\n  \"tags\": []\n}");
  Request request;
  request.model = "m";
  request.metadata = Json::parse(R"({"a":[1,{}],"b":{}})");
  EXPECT_EQ(write_indented_text(request),
            "{\n  \"model\": \"m\",\n  \"metadata\": {\n    \"a\": [\n      1,\n      {}\n    ],\n    \"b\": {}\n  },\n"
            "  \"max_tokens\": 0\n}");
}

// An optional member, a list left out when empty and a member written as
// null whatever the writer is told.
struct Listing {
  std::optional<std::string> cursor;
  std::vector<std::string> items;
  std::optional<std::string> note;
};

const RecordSpec& describe(Tag<Listing>) {
  static const RecordSpec spec("Listing", Unknown::Refuse,
                               {
                                   optional<&Listing::cursor>("cursor"),
                                   defaulted_unless_empty<&Listing::items>("items"),
                                   written_as_null(optional<&Listing::note>("note")),
                               });
  return spec;
}

TEST(RecordWriter, AbsentOptionalMembersWrittenAsNullWhenAsked) {
  Request request;
  request.model = "m";
  request.settings.extra = Json{{"stop", "s"}};
  // Nested and flattened records follow the option too; a catch-all entry
  // still takes the place of the member it names.
  const std::string expected =
      R"({"model":"m","stream":null,"metadata":null,"max_tokens":0,"temperature":null,"stop":"s"})";
  EXPECT_EQ(write_value(request, AbsentMembers::WrittenAsNull).dump(), expected);
  EXPECT_EQ(write_value(request).dump(), R"({"model":"m","max_tokens":0,"stop":"s"})");

  const std::vector<Point> points = {Point{1, std::nullopt, {}}, Point{2, "b", {}}};
  EXPECT_EQ(write_indented_text(points, AbsentMembers::WrittenAsNull),
            "[\n  {\n    \"x\": 1,\n    \"label\": null,\n    \"tags\": []\n  },\n"
            "  {\n    \"x\": 2,\n    \"label\": \"b\",\n    \"tags\": []\n  }\n]");
  EXPECT_EQ(write_indented_text(points),
            "[\n  {\n    \"x\": 1,\n    \"tags\": []\n  },\n"
            "  {\n    \"x\": 2,\n    \"label\": \"b\",\n    \"tags\": []\n  }\n]");

  // An empty list left out when empty is no absent optional member.
  EXPECT_EQ(write_value(Listing{}, AbsentMembers::WrittenAsNull).dump(), R"({"cursor":null,"note":null})");
  EXPECT_EQ(write_value(Listing{}).dump(), R"({"note":null})");
}

TEST(RecordWriter, UnionsWriteTheirTagFirst) {
  EXPECT_EQ(write_text(Shape(Square{2, "red"})), R"({"kind":"square","side":2,"colour":"red"})");
  EXPECT_EQ(write_text(Shape(Blank{})), R"({"kind":"blank"})");
  EXPECT_EQ(write_text(Parameter(std::string("a"))), R"({"type":"str","value":"a"})");
  EXPECT_EQ(write_text(Implementation(Circle{1.5})), R"({"kind":"circle","spec":{"radius":1.5}})");
  EXPECT_EQ(write_text(Bump(Major{})), R"("major")");
  EXPECT_EQ(write_text(Bump(Pre{"rc"})), R"({"pre":{"tag":"rc"}})");
  EXPECT_EQ(write_text(Body(std::string("t"))), R"("t")");
  EXPECT_EQ(write_text(Colour::Blue), R"("blue")");
}

TEST(RecordReader, CatchAllKeepsUnclaimedMembers) {
  const std::string_view text = R"({"n":null,"model":"m","max_tokens":1,"settings":1,"a":1,"b":2,"a":3})";
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    const auto request = read_as<Request>(input, text);
    EXPECT_EQ(request.settings.extra.dump(), R"({"n":null,"settings":1,"a":3,"b":2})");
    EXPECT_EQ(write_text(request), R"({"model":"m","max_tokens":1,"n":null,"settings":1,"a":3,"b":2})");
  }
}

TEST(RecordReader, FlattenedMembersAfterTheEnclosingRecords) {
  struct Case {
    std::string_view text;
    std::string_view from_text;
    std::string_view from_parsed;
  };
  const Case cases[] = {
      {R"({"model":"m"})", "missing field `max_tokens` at line 1 column 13", "missing field `max_tokens`"},
      {R"({"max_tokens":"x"})", "missing field `model` at line 1 column 18", "missing field `model`"},
      {R"({"model":"m","max_tokens":1,"max_tokens":2})", "duplicate field `max_tokens` at line 1 column 43", "read"},
      {R"({"model":"m","max_tokens":1,"temperature":"hot"})",
       "invalid type: string \"hot\", expected f32 at line 1 column 48", "invalid type: string \"hot\", expected f32"},
      {R"(["m"])", "invalid type: sequence, expected struct Request at line 1 column 0",
       "invalid type: sequence, expected struct Request"},
      {R"({"model":"m","max_tokens":1,"metadata":[]})", "invalid type: sequence, expected a map at line 1 column 39",
       "invalid type: sequence, expected a map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(failure_of<Request>(Input::Text, c.text), c.from_text);
    EXPECT_EQ(failure_of<Request>(Input::Parsed, c.text), c.from_parsed);
  }
}

template <typename T>
void expect_round_trip(const T& value) {
  EXPECT_EQ(read_from_value<T>(write_value(value)), value);
  EXPECT_EQ(read_from_text<T>(write_text(value)), value);
  EXPECT_EQ(read_from_text<T>(write_indented_text(value)), value);
  EXPECT_EQ(read_from_buffered<T>(content_from_json(write_value(value))), value);
  const std::string yaml = write_yaml(value);
  EXPECT_EQ(read_from_yaml<T>(velk::testing::read_single_document(yaml), YamlScalars::TypedFirst), value) << yaml;
}

TEST(RecordRoundTrip, WriteThenReadGivesTheSameValue) {
  expect_round_trip(sample_request());
  expect_round_trip(Point{7, "p", {"a", ""}});
  expect_round_trip(Point{0, "12", {"yes", "0x1F", "multi\nline\n", "null", "-.inf"}});
  expect_round_trip(Pair{"a", std::nullopt});
  expect_round_trip(Shape(Circle{0.1}));
  expect_round_trip(Shape(Square{9, std::nullopt}));
  expect_round_trip(Shape(Blank{}));
  expect_round_trip(Parameter(std::int64_t{-3}));
  expect_round_trip(Parameter(2.5));
  expect_round_trip(Implementation(Square{1, "c"}));
  expect_round_trip(Bump(Pre{"rc.1"}));
  expect_round_trip(Bump(Major{}));
  expect_round_trip(Body(std::vector<Point>{{1, std::nullopt, {}}}));
  expect_round_trip(Colour::Green);
  expect_round_trip(std::map<std::string, std::int32_t>{{"b", -1}, {"a", 2}});
  InsertionMap<std::string> ordered;
  ordered.insert_or_assign("z", "1");
  ordered.insert_or_assign("a", "2");
  expect_round_trip(ordered);
  EXPECT_EQ(write_text(ordered), R"({"z":"1","a":"2"})");
  expect_round_trip(std::vector<float>{0.1f, 1e-7f, 3.4028235e38f});
}

// Each outermost value is in the string once written, text added to the
// string in between is kept, and a text far past the string's first room
// comes out whole.
TEST(TextSink, EachOutermostValueIsInTheStringOnceWritten) {
  std::string out = "values:";
  const std::string long_text(5000, 'w');
  {
    TextSink sink(out, TextSink::Layout::Compact);
    sink.string("first");
    EXPECT_EQ(out, R"(values:"first")");
    out += '\n';
    sink.begin_array();
    for (int i = 0; i < 3; ++i) sink.string(long_text);
    sink.unsigned_integer(7);
    sink.double_float(0.5);
    sink.end_array();
    EXPECT_EQ(out, "values:\"first\"\n[\"" + long_text + "\",\"" + long_text + "\",\"" + long_text + "\",7,0.5]");
    out += '\n';
  }
  EXPECT_EQ(out.back(), '\n');
}

// A buffered tree read as consumed gives the same strings, keys and values
// taken whole as one that is kept.
TEST(TreeSource, ConsumedTreeReadsAsAKeptOne) {
  const std::string long_text(100, 'x');
  const Content tree(Content::Entries{
      {Content(std::string("name-longer-than-a-short-string")), Content(long_text)},
      {Content(std::string("held")), Content(Content::Sequence{Content(long_text), Content(std::uint64_t{3})})}});
  Content consumed_tree = tree;
  BufferedSource kept(tree, Form::Buffered, kJsonFlavour);
  BufferedSource consumed(consumed_tree, Form::Buffered, kJsonFlavour, TreeUse::Consumed);
  for (Source* source : {static_cast<Source*>(&kept), static_cast<Source*>(&consumed)}) {
    ASSERT_EQ(source->enter_object(), 2u);
    EXPECT_EQ(source->next_key(), "name-longer-than-a-short-string");
    EXPECT_EQ(source->take_string(), long_text);
    EXPECT_EQ(source->next_key(), "held");
    EXPECT_EQ(json_from_content(source->take_content()), Json::array({long_text, 3}));
    EXPECT_EQ(source->next_key(), std::nullopt);
    source->leave_object();
  }
}

}  // namespace
}  // namespace velk::record::samples
