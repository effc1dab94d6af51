// A value handed to a sink as its already written compact JSON text: taken
// whole by compact text, written step by step by every other target.

#include <gtest/gtest.h>

#include <string>

#include "base/json/value_depth.hpp"
#include "base/record/record.hpp"
#include "base/record/sink.hpp"
#include "base/record/yaml_sink.hpp"
#include "support/nested_value.hpp"

namespace velk::record {
namespace {

TEST(JsonTextLevels, CountsContainersOutsideStrings) {
  const std::pair<std::string, int> cases[] = {
      {"1", 0},
      {R"("[{")", 0},
      {"[]", 1},
      {"[[]]", 2},
      {R"({"a":[1,{"b":2}],"c":[]})", 3},
      {R"(["\"[",{}])", 2},
      {R"(["\\",[1]])", 2},
      {R"({"k\\\"{":"}"})", 1},
  };
  for (const auto& [text, levels] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(json_text_levels(text), levels);
  }
}

// The text a compact sink wrote for a value, taken within open containers,
// gives what writing the value itself there gives.
TEST(RawJsonValue, CompactTextTakesTheTextWhereTheValueWouldGo) {
  const Json value = Json::parse(R"({"a":[1,2.5,"x\n"],"b":{}})");
  const std::string text = write_text(value);
  const auto written = [&](bool raw) {
    std::string out;
    TextSink sink(out, TextSink::Layout::Compact);
    sink.begin_object();
    sink.key("first");
    if (raw) {
      EXPECT_TRUE(sink.raw_json_value(text, json_text_levels(text)));
    } else {
      sink.json(value);
    }
    sink.key("list");
    sink.begin_array();
    sink.null();
    if (raw) {
      EXPECT_TRUE(sink.raw_json_value(text, json_text_levels(text)));
    } else {
      sink.json(value);
    }
    sink.end_array();
    sink.end_object();
    return out;
  };
  EXPECT_EQ(written(true), written(false));
  EXPECT_EQ(written(true), R"({"first":)" + text + R"(,"list":[null,)" + text + "]}");

  std::string alone;
  {
    TextSink sink(alone, TextSink::Layout::Compact);
    EXPECT_TRUE(sink.raw_json_value(text, json_text_levels(text)));
  }
  EXPECT_EQ(alone, text);
}

// Indented text, a JSON value and YAML write nothing for it and say so.
TEST(RawJsonValue, OtherTargetsRefuseTheText) {
  std::string indented;
  {
    TextSink sink(indented, TextSink::Layout::Indented);
    sink.begin_array();
    EXPECT_FALSE(sink.raw_json_value("[1]", 1));
    sink.end_array();
  }
  EXPECT_EQ(indented, "[]");

  // A kept text leaves absent members out, so a sink that writes them as
  // null walks the value instead.
  std::string with_nulls;
  {
    TextSink sink(with_nulls, TextSink::Layout::Compact, AbsentMembers::WrittenAsNull);
    sink.begin_array();
    EXPECT_FALSE(sink.raw_json_value("[1]", 1));
    sink.end_array();
  }
  EXPECT_EQ(with_nulls, "[]");

  ValueSink value_sink;
  value_sink.begin_array();
  EXPECT_FALSE(value_sink.raw_json_value("[1]", 1));
  value_sink.end_array();
  EXPECT_EQ(value_sink.take(), Json::array());

  YamlSink yaml_sink;
  EXPECT_FALSE(yaml_sink.raw_json_value("[1]", 1));
}

// Within one open array, the text is taken exactly where writing the value
// step by step succeeds; past that nothing is written, and the writer's own
// step-by-step write refuses the value.
TEST(RawJsonValue, TakenUpToTheDepthLimitOnly) {
  for (const int levels : {json::kMaxValueDepth - 2, json::kMaxValueDepth - 1, json::kMaxValueDepth}) {
    SCOPED_TRACE(levels);
    const Json value = velk::testing::nested_arrays(levels);
    const std::string text = write_text(value);
    ASSERT_EQ(json_text_levels(text), levels);
    bool walked = true;
    try {
      std::string out;
      TextSink sink(out, TextSink::Layout::Compact);
      sink.begin_array();
      sink.json(value);
    } catch (const json::ValueTooDeepError&) {
      walked = false;
    }
    std::string out;
    TextSink sink(out, TextSink::Layout::Compact);
    sink.begin_array();
    EXPECT_EQ(sink.raw_json_value(text, levels), walked);
    sink.end_array();
    EXPECT_EQ(out, walked ? "[" + text + "]" : "[]");
  }
}

}  // namespace
}  // namespace velk::record
