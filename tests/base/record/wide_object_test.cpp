// Objects of 100,000 members through every reader and writer of values:
// each must stay linear in the number of members.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "base/json/value_equality.hpp"
#include "base/record/value_codecs.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "sample_records.hpp"
#include "support/read_outcome.hpp"
#include "support/single_document.hpp"
#include "support/time_bound.hpp"

namespace velk::record::samples {
namespace {

using testing::kLinearBoundSeconds;
using testing::seconds_taken;
using velk::testing::Input;
using velk::testing::name_of;
using velk::testing::read_as;

constexpr int kMembers = 100000;

// "k0":0,"k1":1,... with `prefix` before each name.
std::string json_members(const std::string& prefix) {
  std::string text;
  for (int i = 0; i < kMembers; ++i) {
    if (i > 0) text += ',';
    text += '"' + prefix + std::to_string(i) + "\":" + std::to_string(i);
  }
  return text;
}

std::string wide_object_text() { return "{" + json_members("k") + "}"; }

void expect_wide(const Json& object, const std::string& prefix) {
  ASSERT_EQ(object.size(), static_cast<std::size_t>(kMembers));
  EXPECT_EQ(object.begin().key(), prefix + "0");
  EXPECT_EQ(object.at(prefix + "77777"), 77777);
}

TEST(WideObjects, JsonTextReaderWritersAndEquality) {
  const std::string text = wide_object_text();
  Json value;
  EXPECT_LT(seconds_taken([&] { value = json::parse_json_text(text); }), kLinearBoundSeconds);
  expect_wide(value, "k");
  std::string written;
  EXPECT_LT(seconds_taken([&] { written = json::compact_json_text(value); }), kLinearBoundSeconds);
  EXPECT_EQ(written, text);
  // Built in the opposite order, so every member is looked up by name.
  Json reversed = Json::object();
  bool equal = false;
  EXPECT_LT(seconds_taken([&] {
              for (int i = kMembers - 1; i >= 0; --i) reversed["k" + std::to_string(i)] = i;
              equal = json::json_values_equal(value, reversed);
            }),
            kLinearBoundSeconds);
  EXPECT_TRUE(equal);
}

// A record holding a wide object member (read whole) and as many unknown
// members (gathered by the catch-all of its flattened part).
TEST(WideObjects, EveryRecordFrontEnd) {
  const std::string text =
      R"({"model":"m","max_tokens":1,"metadata":{)" + json_members("k") + "}," + json_members("x") + "}";
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    Request request;
    EXPECT_LT(seconds_taken([&] { request = read_as<Request>(input, text); }), kLinearBoundSeconds);
    expect_wide(*request.metadata, "k");
    expect_wide(request.settings.extra, "x");
    std::string written;
    EXPECT_LT(seconds_taken([&] { written = write_text(request); }), kLinearBoundSeconds);
    EXPECT_EQ(written.size(), text.size());
  }
}

TEST(WideObjects, InsertionMapReadsAWideMapInLinearTime) {
  const std::string text = "{" + json_members("k") + R"(,"k5":-1})";
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    InsertionMap<std::int64_t> map;
    EXPECT_LT(seconds_taken([&] { map = read_as<InsertionMap<std::int64_t>>(input, text); }), kLinearBoundSeconds);
    ASSERT_EQ(map.entries().size(), static_cast<std::size_t>(kMembers));
    EXPECT_EQ(std::next(map.entries().begin(), 5)->second, -1);
  }
}

TEST(WideObjects, YamlMappingToValue) {
  std::string text;
  for (int i = 0; i < kMembers; ++i) text += "k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
  Json value;
  EXPECT_LT(seconds_taken([&] {
              value = record::read_from_yaml<Json>(velk::testing::read_single_document(text),
                                                   record::YamlScalars::AsWritten);
            }),
            kLinearBoundSeconds);
  expect_wide(value, "k");
}

}  // namespace
}  // namespace velk::record::samples
