#include "loader/spec_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/json/json_writer.hpp"
#include "base/json/value_depth.hpp"
#include "base/record/record.hpp"

namespace velk::loader {
namespace {

// A spec written inside `open` arrays, as a request body nests it.
std::string written_inside(const SpecText& spec, int open, record::TextSink::Layout layout) {
  std::string out;
  record::TextSink sink(out, layout);
  for (int i = 0; i < open; ++i) sink.begin_array();
  SpecTextCodec::write(sink, spec);
  for (int i = 0; i < open; ++i) sink.end_array();
  return out;
}

// An object nested `levels` deep: {"a":{"a":...{}}}.
Json nested_object(int levels) {
  Json value = Json::object();
  for (int i = 1; i < levels; ++i) value = Json{{"a", std::move(value)}};
  return value;
}

TEST(SpecText, KeepsTheMembersInWrittenOrderAndReadsThemBack) {
  SpecText spec;
  EXPECT_EQ(spec.text(), "null");
  spec = Json::parse(R"({"z": 1, "a": ["b", {"c": null}], "u": "\u00e9\n"})");
  EXPECT_EQ(spec.text(), "{\"z\":1,\"a\":[\"b\",{\"c\":null}],\"u\":\"\u00e9\\n\"}");
  EXPECT_EQ(spec.value(), Json::parse(spec.text()));
  EXPECT_EQ(spec["a"], Json::parse(R"(["b", {"c": null}])"));
  EXPECT_EQ(spec["absent"], Json());
}

TEST(SpecText, CompactTextTakesTheTextAsItStandsAndOtherLayoutsTheValue) {
  const SpecText spec(R"({"z":1,"a":[true,2.5]})");
  EXPECT_EQ(written_inside(spec, 2, record::TextSink::Layout::Compact), R"([[{"z":1,"a":[true,2.5]}]])");
  EXPECT_EQ(written_inside(spec, 0, record::TextSink::Layout::Indented), json::indented_json_text(spec.value()));
  record::ValueSink value_sink;
  SpecTextCodec::write(value_sink, spec);
  EXPECT_EQ(value_sink.take(), spec.value());
}

// The containers around the spec count toward the depth limit: a spec that
// fits alone is refused where the body would nest it too deep, as the value
// written step by step is.
TEST(SpecText, ASpecTooDeepForTheContainersAroundItIsRefused) {
  const SpecText spec = SpecText::of_value(nested_object(json::kMaxValueDepth - 2));
  EXPECT_NO_THROW(written_inside(spec, 2, record::TextSink::Layout::Compact));
  EXPECT_THROW(written_inside(spec, 3, record::TextSink::Layout::Compact), json::ValueTooDeepError);
  EXPECT_THROW(SpecText::of_value(nested_object(json::kMaxValueDepth + 1)), json::ValueTooDeepError);
}

}  // namespace
}  // namespace velk::loader
