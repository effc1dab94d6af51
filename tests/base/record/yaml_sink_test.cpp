// Writing declared records as one YAML document.

#include <gtest/gtest.h>

#include <limits>

#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "sample_records.hpp"
#include "support/single_document.hpp"

namespace velk::record::samples {
namespace {

TEST(YamlSink, BlockLayoutInDeclarationOrder) {
  Request request;
  request.model = "m";
  request.stream = false;
  request.metadata = Json::parse(R"({"z": [1, -2, 0.5, null], "a": {}, "b": []})");
  request.settings.max_tokens = 4294967295u;
  request.settings.temperature = 0.7f;
  request.settings.extra = Json{{"top_k", 3}};
  EXPECT_EQ(write_yaml(request),
            "model: m\n"
            "stream: false\n"
            "metadata:\n"
            "  z:\n"
            "  - 1\n"
            "  - -2\n"
            "  - 0.5\n"
            "  - null\n"
            "  a: {}\n"
            "  b: []\n"
            "max_tokens: 4294967295\n"
            "temperature: 0.7\n"
            "top_k: 3\n");
}

TEST(YamlSink, ListsOfRecordsAndUnions) {
  const std::vector<Shape> shapes = {Shape(Circle{1e16}), Shape(Square{2, "yes"}), Shape(Blank{})};
  EXPECT_EQ(write_yaml(shapes),
            "- kind: circle\n"
            "  radius: 1e16\n"
            "- kind: square\n"
            "  side: 2\n"
            "  colour: 'yes'\n"
            "- kind: blank\n");
  EXPECT_EQ(write_yaml(Implementation(Circle{-0.0})), "kind: circle\nspec:\n  radius: -0.0\n");
}

TEST(YamlSink, VariantsWithMembersAreTaggedMappings) {
  EXPECT_EQ(write_yaml(std::map<std::string, Bump>{{"bump", Bump(Pre{"rc.1"})}, {"plain", Bump(Major{})}}),
            "bump: !pre\n"
            "  tag: rc.1\n"
            "plain: major\n");
  // JSON has no tags: the one-member object.
  EXPECT_EQ(write_text(Bump(Pre{"rc.1"})), R"({"pre":{"tag":"rc.1"}})");
  const auto read_back =
      read_from_yaml<Bump>(velk::testing::read_single_document(write_yaml(Bump(Pre{"rc.1"}))), YamlScalars::TypedFirst);
  EXPECT_EQ(read_back, Bump(Pre{"rc.1"}));
}

TEST(YamlSink, NonFiniteFloatsKeepTheirYamlNames) {
  const std::vector<double> doubles = {std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(), 1.5e-7, 100.0};
  EXPECT_EQ(write_yaml(doubles), "- .nan\n- .inf\n- -.inf\n- 1.5e-7\n- 100.0\n");
  const std::vector<float> singles = {0.7f, 1e13f, std::numeric_limits<float>::infinity()};
  EXPECT_EQ(write_yaml(singles), "- 0.7\n- 1e13\n- .inf\n");
}

TEST(YamlSink, StoredValuesCountTheLevelsAroundThem) {
  Json deep = Json::array();
  for (int i = 0; i < 126; ++i) deep = Json::array({deep});
  Request request;
  request.model = "m";
  request.metadata = Json{{"k", deep}};  // 128 levels below the request's object
  EXPECT_THROW(write_yaml(request), json::ValueTooDeepError);
  request.metadata = Json{{"k", deep[0]}};
  EXPECT_NO_THROW(write_yaml(request));
}

TEST(YamlSink, EmptyTextsAreQuoted) {
  YamlSink sink;
  sink.begin_array();
  sink.string(std::string_view{});
  sink.string("");
  sink.end_array();
  EXPECT_EQ(sink.finish(), "- ''\n- ''\n");
}

TEST(YamlSink, TextsThatAreNotUtf8AreRefused) {
  EXPECT_THROW(write_yaml(Point{1, std::string("bad \xff"), {}}), yaml::EmitError);
}

}  // namespace
}  // namespace velk::record::samples
