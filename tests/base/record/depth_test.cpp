// Nesting limits of the readers and writers of values: members at the same
// depth share one limit whether they are read by a record, held as a JSON
// value or buffered, and values built in memory of any depth fail with a
// typed error instead of exhausting the stack.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/json/json_writer.hpp"
#include "base/json/value_depth.hpp"
#include "base/json/value_equality.hpp"
#include "base/yaml/emitter.hpp"
#include "sample_records.hpp"
#include "support/nested_value.hpp"
#include "support/read_outcome.hpp"

namespace velk::record::samples {
namespace {

using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::kRead;
using velk::testing::name_of;
using velk::testing::outcome_of;

std::string nested_arrays_text(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// A request whose `metadata` (held whole) or an unknown member (gathered by
// the catch-all) nests `levels` levels inside the request's own object.
std::string held_at_depth(const char* member, int levels) {
  const bool metadata = std::string(member) == "metadata";
  const std::string value = metadata ? "{\"k\":" + nested_arrays_text(levels - 1) + "}" : nested_arrays_text(levels);
  return std::string(R"({"model":"m","max_tokens":1,")") + member + "\":" + value + "}";
}

// The outcome of reading a request from the parsed value of `text`, or from
// its buffered copy.
std::string in_memory_outcome(Input input, const std::string& text) {
  return outcome_of([&] {
    const Json value = Json::parse(text);
    if (input == Input::Parsed) {
      static_cast<void>(read_from_value<Request>(value));
    } else {
      static_cast<void>(read_from_buffered<Request>(content_from_json(value)));
    }
  });
}

TEST(NestingLimits, HeldAndBufferedMembersCountFromTheirPlace) {
  // The request's object is the first level; 128 levels in all read from
  // values in memory, 127 from text (the JSON text reader's own rule).
  for (const char* member : {"metadata", "unknown"}) {
    SCOPED_TRACE(member);
    for (const auto input : {Input::Parsed, Input::Buffered}) {
      SCOPED_TRACE(name_of(input));
      EXPECT_EQ(in_memory_outcome(input, held_at_depth(member, 127)), kRead);
      EXPECT_EQ(in_memory_outcome(input, held_at_depth(member, 128)), "recursion limit exceeded");
    }
    EXPECT_EQ(failure_of<Request>(Input::Text, held_at_depth(member, 126)), kRead);
    EXPECT_EQ(failure_of<Request>(Input::Text, held_at_depth(member, 127)).substr(0, 24), "recursion limit exceeded");
  }
}

// A pair with an unknown member, which the pair skips, nesting `levels`
// levels inside the pair's own object.
std::string skipped_at_depth(int levels) { return R"({"first":"a","ignored":)" + nested_arrays_text(levels) + "}"; }

// The same in memory, built in place however deep it is.
Json skipped_value_at_depth(int levels) {
  Json value = Json{{"first", "a"}};
  value["ignored"] = velk::testing::nested_arrays(levels);
  return value;
}

Content skipped_content_at_depth(int levels) {
  Content nested(std::uint64_t{1});
  for (int level = 0; level < levels; ++level) nested = Content(Content::Sequence{std::move(nested)});
  Content::Entries entries;
  entries.emplace_back(Content(std::string("first")), Content(std::string("a")));
  entries.emplace_back(Content(std::string("ignored")), std::move(nested));
  return Content(std::move(entries));
}

TEST(NestingLimits, SkippedMembersCountFromTheirPlaceAsHeldOnesDo) {
  EXPECT_EQ(failure_of<Pair>(Input::Text, skipped_at_depth(126)), kRead);
  const std::string too_deep = failure_of<Pair>(Input::Text, skipped_at_depth(127));
  EXPECT_EQ(too_deep, "recursion limit exceeded at line 1 column 150");
  // Far deeper fails as soon as the limit is passed, at the same place.
  EXPECT_EQ(failure_of<Pair>(Input::Text, skipped_at_depth(100000)), too_deep);

  const auto parsed = [](int levels) {
    return outcome_of([&] { static_cast<void>(read_from_value<Pair>(skipped_value_at_depth(levels))); });
  };
  EXPECT_EQ(parsed(127), kRead);
  EXPECT_EQ(parsed(128), "recursion limit exceeded");
  EXPECT_EQ(parsed(100000), "recursion limit exceeded");

  const auto buffered = [](int levels) {
    return outcome_of([&] { static_cast<void>(read_from_buffered<Pair>(skipped_content_at_depth(levels))); });
  };
  EXPECT_EQ(buffered(127), kRead);
  EXPECT_EQ(buffered(128), "recursion limit exceeded");
}

TEST(NestingLimits, StoredValuesAreWrittenWithinTheLimitCountedFromTheRoot) {
  // The request's object is the first level, its metadata the second.
  Request request;
  request.model = "m";
  request.metadata = Json{{"k", velk::testing::nested_arrays(126)}};
  EXPECT_NO_THROW(write_value(request));
  EXPECT_NO_THROW(write_text(request));
  EXPECT_EQ(read_from_value<Request>(write_value(request)), request);
  request.metadata = Json{{"k", velk::testing::nested_arrays(127)}};
  EXPECT_THROW(write_value(request), json::ValueTooDeepError);
  EXPECT_THROW(write_indented_text(request), json::ValueTooDeepError);
}

TEST(NestingLimits, StoredValuesInTextAreCheckedAsTheyAreWritten) {
  // As above, in both layouts of text: the open containers count.
  Request request;
  request.model = "m";
  request.metadata = Json{{"k", velk::testing::nested_arrays(126)}};
  EXPECT_EQ(read_from_value<Request>(Json::parse(write_text(request))), request);
  EXPECT_EQ(read_from_value<Request>(Json::parse(write_indented_text(request))), request);
  request.metadata = Json{{"k", velk::testing::nested_arrays(127)}};
  EXPECT_THROW(write_text(request), json::ValueTooDeepError);
  EXPECT_THROW(write_indented_text(request), json::ValueTooDeepError);
}

TEST(NestingLimits, ValuesBuiltInMemoryOfAnyDepth) {
  const Json deep = velk::testing::nested_arrays(200000);
  EXPECT_TRUE(json::nests_deeper_than(deep, json::kMaxValueDepth));
  EXPECT_FALSE(json::nests_deeper_than(velk::testing::nested_arrays(128), 128));
  EXPECT_TRUE(json::nests_deeper_than(velk::testing::nested_arrays(129), 128));

  // Copying such a value would itself exhaust the stack: each is built in place.
  Request request;
  request.model = "m";
  request.metadata = Json::object();
  (*request.metadata)["k"] = velk::testing::nested_arrays(200000);
  Json as_value = Json{{"model", "m"}, {"max_tokens", 1}, {"metadata", Json::object()}};
  as_value["metadata"]["k"] = velk::testing::nested_arrays(200000);
  try {
    read_from_value<Request>(as_value);
    ADD_FAILURE() << "read";
  } catch (const ReadError& error) {
    EXPECT_STREQ(error.what(), "recursion limit exceeded");
  }
  EXPECT_THROW(read_from_value<Json>(deep), ReadError);
  EXPECT_THROW(content_from_json(deep), ReadError);
  EXPECT_THROW(write_value(request), json::ValueTooDeepError);
  EXPECT_THROW(write_text(request), json::ValueTooDeepError);
  EXPECT_THROW(json::compact_json_text(deep), json::ValueTooDeepError);
  EXPECT_THROW(json::json_values_equal(deep, deep), json::ValueTooDeepError);
  yaml::Emitter emitter;
  EXPECT_THROW(emitter.write_json(deep), json::ValueTooDeepError);
}

}  // namespace
}  // namespace velk::record::samples
