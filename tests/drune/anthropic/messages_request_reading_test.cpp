// Reading Anthropic Messages bodies: member rules, order of failures and the
// places where the front ends differ.

#include <gtest/gtest.h>

#include <string>

#include "drune/anthropic/messages_request.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::message_of;
using velk::testing::Place;
using velk::testing::read_as;
using Request = AnthropicMessagesRequest;

// A body around the given members, which come after "model" and "messages".
std::string messages_body(std::string_view members) {
  return R"({"model":"m","messages":[],"max_tokens":1)" + std::string(members.empty() ? "" : ",") +
         std::string(members) + "}";
}

TEST(AnthropicRequestReading, RequestMembers) {
  const std::string tool_names =
      "one of `name`, `description`, `input_schema`, `cache_control`, `type`, `display_width_px`, "
      "`display_height_px`, `display_number`";
  const std::string strict = "unknown field `strict`, expected " + tool_names;
  expect_outcomes<Request>(
      {
          {messages_body(""), "read"},
          {"{}", "missing field `model`"},
          {R"({"messages":[],"max_tokens":1})", "missing field `model`"},
          {R"({"model":"m","max_tokens":1})", "missing field `messages`"},
          {R"({"model":"m","messages":[]})", "missing field `max_tokens`"},
          {R"({"model":"m","messages":[],"max_token":1})", "missing field `max_tokens`"},
          {"[]", "invalid type: sequence, expected struct AnthropicMessagesRequest"},
          {R"(["m",[],null,null,null,null,null])", "invalid type: sequence, expected struct AnthropicMessagesRequest"},
          {R"({"model":null,"messages":[],"max_tokens":1})", "invalid type: null, expected a string"},
          {R"({"model":"m","messages":null,"max_tokens":1})", "invalid type: null, expected a sequence"},
          // Failures of the request's own members come before any of the settings.
          {R"({"temperature":"x"})", "missing field `model`"},
          {R"({"model":"m","messages":[],"temperature":"x","stream":"s"})",
           "invalid type: string \"s\", expected a boolean"},
          {messages_body(
               R"("stream":null,"system":null,"tools":null,"tool_choice":null,"output_config":null,"top_k":null)"),
           "read"},
          {messages_body(R"("max_tokens":2)"), "duplicate field `max_tokens`", "read"},
          {R"({"model":"m","model":"n","messages":[],"max_tokens":1})", "duplicate field `model`", "read"},
          {messages_body(R"("tools":[{"name":"t"}])"), "missing field `input_schema`"},
          {messages_body(R"("tools":[{"name":"t","input_schema":null,"strict":true}])"), strict},
          {messages_body(R"("tools":[{"name":"t","input_schema":{},"display_width_px":1024.0}])"),
           "invalid type: floating point `1024.0`, expected u32"},
          {messages_body(R"("tools":[{"name":"t","input_schema":{},"display_width_px":1024}])"), "read"},
          {messages_body(R"("tools":[["t"]])"), "invalid length 1, expected struct AnthropicTool with 8 elements"},
          {messages_body(R"("tools":[["t",null,{}]])"), "read"},
      },
      {.place = Place::Dropped});
}

TEST(AnthropicRequestReading, Settings) {
  expect_outcomes<Request>(
      {
          {R"({"model":"m","messages":[],"max_tokens":4294967296})",
           "invalid value: integer `4294967296`, expected u32"},
          {R"({"model":"m","messages":[],"max_tokens":-1})", "invalid value: integer `-1`, expected u32"},
          {R"({"model":"m","messages":[],"max_tokens":null})", "invalid type: null, expected u32"},
          {R"({"model":"m","messages":[],"max_tokens":0})", "read"},
          {messages_body(R"("temperature":"1")"), "invalid type: string \"1\", expected f32"},
          {messages_body(R"("temperature":1,"top_p":null)"), "read"},
          {messages_body(R"("temperature":0.5,"temperature":0.6)"), "duplicate field `temperature`", "read"},
          {messages_body(R"("metadata":[])"), "invalid type: sequence, expected a map"},
          {messages_body(R"("stop_sequences":"x")"), "invalid type: string \"x\", expected a sequence"},
          {messages_body(R"("thinking":{"type":"enabled","budget_tokens":1.5})"),
           "invalid type: floating point `1.5`, expected u32"},
          {messages_body(R"("thinking":{"type":"enabled","mode":"x"})"),
           "unknown field `mode`, expected `type` or `budget_tokens`"},
          {messages_body(R"("thinking":{"budget_tokens":1})"), "missing field `type`"},
          {messages_body(R"("thinking":["enabled"])"), "read"},
      },
      {.place = Place::Dropped});
}

TEST(AnthropicRequestReading, MessagesSystemAndOutputConfig) {
  const std::string no_system = "data did not match any variant of untagged enum AnthropicSystem";
  expect_outcomes<Request>(
      {
          {messages_body(R"("messages":[])"), "duplicate field `messages`", "read"},
          {R"({"model":"m","messages":[{"role":"system","content":[]}],"max_tokens":1})", "read"},
          {R"({"model":"m","messages":[{"role":"user","content":"hi"}],"max_tokens":1})",
           "invalid type: string \"hi\", expected a sequence"},
          {R"({"model":"m","messages":[{"role":"user","content":[],"name":"x"}],"max_tokens":1})",
           "unknown field `name`, expected `role` or `content`"},
          {R"({"model":"m","messages":[{"content":[]}],"max_tokens":1})", "missing field `role`"},
          {R"({"model":"m","messages":[["user",[]]],"max_tokens":1})", "read"},
          {R"({"model":"m","messages":[["user"]],"max_tokens":1})",
           "invalid length 1, expected struct AnthropicMessage with 2 elements"},
          {R"({"model":"m","messages":[["user",[],1]],"max_tokens":1})", "trailing characters",
           "invalid length 3, expected fewer elements in array", "invalid length 3, expected 2 elements in sequence"},
          {messages_body(R"("system":{"type":"text","text":"a"})"), no_system},
          {messages_body(R"("system":[{"type":"text","text":"a","x":1}])"), no_system},
          {messages_body(R"("system":[{"type":"text"}])"), no_system},
          {messages_body(R"("system":[{"type":"Text","text":"a"}])"), no_system},
          {messages_body(R"("system":7)"), no_system},
          // System blocks are always read from a buffered value.
          {messages_body(R"("system":[{"type":0,"text":"a"}])"), "read"},
          {messages_body(R"("output_config":{"format":{"type":"json_schema","schema":null},"extra":1})"), "read"},
          {messages_body(R"("output_config":{"format":{"type":"json_object","schema":{}}})"),
           "unknown variant `json_object`, expected `json_schema`"},
          {messages_body(R"("output_config":{"format":{"type":"json_schema"}})"), "missing field `schema`"},
          {messages_body(R"("output_config":{"format":null})"),
           "invalid type: null, expected internally tagged enum AnthropicOutputFormat"},
          {messages_body(R"("output_config":{})"), "missing field `format`"},
      },
      {.place = Place::Dropped});
  // An integer tag selects a variant only in a buffered value.
  const auto numbered = messages_body(R"("output_config":{"format":{"type":0,"schema":{}}})");
  EXPECT_EQ(message_of<Request>(Input::Buffered, numbered), "read");
  EXPECT_EQ(message_of<Request>(Input::Parsed, numbered), "invalid type: integer `0`, expected variant identifier");
  EXPECT_EQ(message_of<Request>(Input::Text, numbered), "invalid type: integer `0`, expected variant identifier");
}

TEST(AnthropicRequestReading, SystemAlternatives) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    const auto text = read_as<Request>(input, messages_body(R"("system":"")"));
    EXPECT_EQ(std::get<std::string>(*text.system), "");
    const auto blocks = read_as<Request>(input, messages_body(R"("system":[])"));
    EXPECT_TRUE(std::get<std::vector<AnthropicSystemBlock>>(*blocks.system).empty());
    EXPECT_FALSE(read_as<Request>(input, messages_body(R"("system":null)")).system.has_value());
  }
}

TEST(AnthropicRequestReading, UnclaimedMembersGoToExtraInDocumentOrder) {
  const auto text = messages_body(R"("zeta":null,"settings":{"a":1},"extra":[],"max_token":5,"top_k":null)");
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    const auto request = read_as<Request>(input, text);
    EXPECT_EQ(request.settings.extra.dump(), R"({"zeta":null,"settings":{"a":1},"extra":[],"max_token":5})");
    EXPECT_FALSE(request.settings.top_k.has_value());
    EXPECT_EQ(record::write_text(request),
              R"({"model":"m","messages":[],"max_tokens":1,"zeta":null,"settings":{"a":1},"extra":[],"max_token":5})");
  }
  // A repeated unclaimed member reaches a buffered reader twice: it keeps its
  // first place and the later value.
  const auto repeated = messages_body(R"("x":1,"y":2,"x":3)");
  EXPECT_EQ(read_as<Request>(Input::Buffered, repeated).settings.extra.dump(), R"({"x":3,"y":2})");
  EXPECT_EQ(read_as<Request>(Input::Text, repeated).settings.extra.dump(), R"({"x":3,"y":2})");
}

TEST(AnthropicRequestReading, SinglePrecisionSettings) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    const auto whole = read_as<Request>(input, messages_body(R"("temperature":1)"));
    EXPECT_EQ(whole.settings.temperature, 1.0f);
    // Beyond the single-precision range a value is refused: as an infinity
    // it would be written back as null and vanish.
    EXPECT_EQ(message_of<Request>(input, messages_body(R"("temperature":1e39)")),
              "invalid value: floating point `1e39`, expected f32");
  }
}

TEST(AnthropicRequestReading, ToolChoiceIsHeldUnchanged) {
  for (const std::string choice : {R"("any")", R"({"type":"tool","name":"t","extra":[1,2.0]})", "3", "-2.5"}) {
    SCOPED_TRACE(choice);
    const auto text = R"({"model":"m","messages":[],"tool_choice":)" + choice + R"(,"max_tokens":1})";
    for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
      const auto request = read_as<Request>(input, text);
      EXPECT_EQ(record::write_text(request), text);
    }
  }
}

}  // namespace
}  // namespace velk::drune
