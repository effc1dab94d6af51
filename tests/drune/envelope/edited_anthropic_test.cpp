// An edited Anthropic Messages request read back on both routes: the head
// and its flattened settings, messages, the system prompt, tools, the
// output configuration and the thinking configuration.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "drune/anthropic/messages_request.hpp"
#include "intake_support.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using intake_testing::expect_intake;
using intake_testing::intake_written_body;

constexpr std::string_view kEditedAnthropic = "anthropic_message";

std::string edited_anthropic_with(std::string_view members) {
  return R"({"model":"m","messages":[],"max_tokens":8,)" + std::string(members) + "}";
}
std::string edited_anthropic_tool(std::string_view tool) {
  return edited_anthropic_with(R"("tools":[)" + std::string(tool) + "]");
}

TEST(EditedAnthropic, HeadAndSettings) {
  expect_intake(
      kEditedAnthropic,
      {
          {R"({"messages":[],"max_tokens":"x"})", "missing field `model`"},
          {R"({"model":"m","max_tokens":8})", "missing field `messages`"},
          {R"({"messages":[],"model":"m"})", "missing field `max_tokens`"},
          {R"(["m",[]])", "invalid type: sequence, expected struct AnthropicMessagesRequest"},
          {R"({"model":"m","messages":[],"max_tokens":null})", "invalid type: null, expected u32"},
          {R"({"model":"m","messages":[],"max_tokens":1024.5})", "invalid type: floating point `1024.5`, expected u32"},
          {R"({"model":"m","messages":[],"max_tokens":"1024"})", "invalid type: string \"1024\", expected u32"},
          {R"({"model":"m","messages":[],"max_tokens":8,"stream":"no"})",
           "invalid type: string \"no\", expected a boolean"},
          {R"({"model":"m","messages":"[]","max_tokens":8})", "invalid type: string \"[]\", expected a sequence"},
          {edited_anthropic_with(R"("top_k":-1)"), "invalid value: integer `-1`, expected u32"},
          {edited_anthropic_with(R"("stop_sequences":"END")"), "invalid type: string \"END\", expected a sequence"},
          {edited_anthropic_with(R"("stop_sequences":[1])"), "invalid type: integer `1`, expected a string"},
          {edited_anthropic_with(R"("metadata":[])"), "invalid type: sequence, expected a map"},
          {edited_anthropic_with(R"("metadata":{"user_id":"u"},"temperature":null,"top_p":0)"), "read"},
          {edited_anthropic_with(R"("top_p":-1e300)"), "invalid value: floating point `-1e300`, expected f32"},
          // The settings are read after the head was read whole.
          {R"({"max_tokens":-1,"model":"m"})", "missing field `messages`"},
      });
  // Every other key lands in `extra`, in the order given.
  EXPECT_EQ(intake_written_body(kEditedAnthropic, R"({"top_k":40,"vendor":{"a":[1]},"Model":"x","model":"m",)"
                                                  R"("messages":[],"max_tokens":1024,"temperature":0.1})"),
            R"({"model":"m","messages":[],"max_tokens":1024,"temperature":0.10000000149011612,"top_k":40,)"
            R"("vendor":{"a":[1]},"Model":"x"})");
  EXPECT_EQ(intake_written_body(kEditedAnthropic, R"({"model":"m","messages":[],"max_tokens":1024})"),
            R"({"model":"m","messages":[],"max_tokens":1024})");
  const auto body = read_anthropic_messages_request_value(
      Json::parse(R"({"model":"m","messages":[],"max_tokens":1,"temperature":1,"top_p":-3.4028234e38})"));
  EXPECT_EQ(body.settings.temperature, 1.0F);
  EXPECT_EQ(body.settings.top_p, std::numeric_limits<float>::lowest());
  EXPECT_EQ(body.settings.extra, Json::object());
}

TEST(EditedAnthropic, SystemPrompt) {
  const std::string untagged = "data did not match any variant of untagged enum AnthropicSystem";
  expect_intake(
      kEditedAnthropic,
      {
          {edited_anthropic_with(R"("system":[{"type":"text","text":"be brief"}])"), "read"},
          {edited_anthropic_with(R"("system":[{"text":"a","type":"text","cache_control":{"type":"ephemeral"}}])"),
           "read"},
          {edited_anthropic_with(R"("system":[["text","a"]])"), "read"},
          {edited_anthropic_with(R"("system":[["text","a",{"type":"ephemeral"}]])"), "read"},
          {edited_anthropic_with(R"("system":[{"type":"image","text":"a"}])"), untagged},
          {edited_anthropic_with(R"("system":[{"type":"text","text":"a","citations":[]}])"), untagged},
          {edited_anthropic_with(R"("system":[{"text":"a"}])"), untagged},
          {edited_anthropic_with(R"("system":[{"type":1,"text":"a"}])"), untagged},
          {edited_anthropic_with(R"("system":["a"])"), untagged},
          {edited_anthropic_with(R"("system":{"type":"text","text":"a"})"), untagged},
          {edited_anthropic_with(R"("system":true)"), untagged},
      });
  EXPECT_EQ(intake_written_body(kEditedAnthropic, edited_anthropic_with(R"("system":[{"text":"a","type":"text"}])")),
            R"({"model":"m","messages":[],"system":[{"type":"text","text":"a"}],"max_tokens":8})");
  EXPECT_EQ(intake_written_body(kEditedAnthropic, edited_anthropic_with(R"("system":"")")),
            R"({"model":"m","messages":[],"system":"","max_tokens":8})");
}

TEST(EditedAnthropic, Messages) {
  const auto message = [](std::string_view item) {
    return R"({"model":"m","max_tokens":8,"messages":[)" + std::string(item) + "]}";
  };
  expect_intake(
      kEditedAnthropic,
      {
          {message(R"({"role":"narrator","content":[]})"), "read"},
          {message(R"({"content":[]})"), "missing field `role`"},
          {message(R"({"role":"user"})"), "missing field `content`"},
          {message("{}"), "missing field `role`"},
          {message(R"({"role":1,"content":[]})"), "invalid type: integer `1`, expected a string"},
          {message(R"("hi")"), "invalid type: string \"hi\", expected struct AnthropicMessage"},
          {message("null"), "invalid type: null, expected struct AnthropicMessage"},
          {message("[]"), "invalid length 0, expected struct AnthropicMessage with 2 elements"},
          {message(R"({"role":"user","content":[],"name":"n"})"), "unknown field `name`, expected `role` or `content`"},
      });
  EXPECT_EQ(
      intake_written_body(kEditedAnthropic, message(R"(["user",[{"type":"text","text":"hi"}]])")),
      intake_written_body(kEditedAnthropic, message(R"({"content":[{"text":"hi","type":"text"}],"role":"user"})")));
}

TEST(EditedAnthropic, Tools) {
  const std::string eight =
      "one of `name`, `description`, `input_schema`, `cache_control`, `type`, "
      "`display_width_px`, `display_height_px`, `display_number`";
  expect_intake(
      kEditedAnthropic,
      {
          {edited_anthropic_tool(R"({"name":"t","input_schema":{"type":"object"}})"), "read"},
          {edited_anthropic_tool("{}"), "missing field `name`"},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"type":"computer_20250124","display_width_px":1280,)"
                                 R"("display_height_px":800,"display_number":1})"),
           "read"},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"display_number":-1})"),
           "invalid value: integer `-1`, expected u32"},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"display_width_px":4294967296})"),
           "invalid value: integer `4294967296`, expected u32"},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"display_height_px":1.5})"),
           "invalid type: floating point `1.5`, expected u32"},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"type":1})"),
           "invalid type: integer `1`, expected a string"},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"parameters":{}})"),
           "unknown field `parameters`, expected " + eight},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"cache_control":null})"), "read"},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"cache_control":["ephemeral"]})"), "read"},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"cache_control":[]})"),
           "invalid length 0, expected struct AnthropicCacheControl with 2 elements"},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"cache_control":{"ttl":"5m"}})"),
           "missing field `type`"},
          {edited_anthropic_tool(R"({"name":"t","input_schema":{},"cache_control":"ephemeral"})"),
           "invalid type: string \"ephemeral\", expected struct AnthropicCacheControl"},
          {edited_anthropic_tool(R"(["t",null])"), "invalid length 2, expected struct AnthropicTool with 8 elements"},
          {edited_anthropic_tool("[]"), "invalid length 0, expected struct AnthropicTool with 8 elements"},
          {edited_anthropic_tool(R"(["t",null,{},null,null,null,null,null])"), "read"},
          {edited_anthropic_tool(R"(["t",null,{},null,null,null,null,null,null])"),
           "invalid length 9, expected fewer elements in array", "invalid length 9, expected 8 elements in sequence"},
          {edited_anthropic_tool(R"("t")"), "invalid type: string \"t\", expected struct AnthropicTool"},
          {edited_anthropic_with(R"("tools":{})"), "invalid type: map, expected a sequence"},
          {edited_anthropic_with(R"("tools":null,"tool_choice":null)"), "read"},
          {edited_anthropic_with(R"("tool_choice":7)"), "read"},
      });
  EXPECT_EQ(intake_written_body(kEditedAnthropic, edited_anthropic_with(R"("tool_choice":{"z":1,"a":[{}]})")),
            R"({"model":"m","messages":[],"tool_choice":{"z":1,"a":[{}]},"max_tokens":8})");
}

TEST(EditedAnthropic, OutputConfigAndThinking) {
  const auto output = [](std::string_view config) {
    return edited_anthropic_with(R"("output_config":)" + std::string(config));
  };
  const auto thinking = [](std::string_view config) {
    return edited_anthropic_with(R"("thinking":)" + std::string(config));
  };
  expect_intake(
      kEditedAnthropic,
      {
          {output("{}"), "missing field `format`"},
          {output(R"({"format":{"schema":{}}})"), "missing field `type`"},
          {output(R"({"format":{"type":"json_schema"}})"), "missing field `schema`"},
          {output(R"({"format":{"type":"json_schema","schema":null}})"), "read"},
          {output(R"({"format":["json_schema",{"type":"object"}]})"), "read"},
          {output(R"({"format":["json_schema"]})"),
           "invalid length 0, expected struct variant AnthropicOutputFormat::JsonSchema with 1 element"},
          {output(R"({"format":null})"), "invalid type: null, expected internally tagged enum AnthropicOutputFormat"},
          {output(R"({"format":{"type":1,"schema":{}}})"), "invalid type: integer `1`, expected variant identifier",
           "invalid value: integer `1`, expected variant index 0 <= i < 1"},
          {output(R"([{"type":"json_schema","schema":{}}])"), "read"},
          {output("[]"), "invalid length 0, expected struct AnthropicOutputConfig with 1 element"},
          {output(R"("json")"), "invalid type: string \"json\", expected struct AnthropicOutputConfig"},
          {output("null"), "read"},
          {thinking(R"({"type":"enabled"})"), "read"},
          {thinking(R"({"type":"enabled","budget_tokens":2048})"), "read"},
          {thinking(R"({"budget_tokens":2048})"), "missing field `type`"},
          {thinking(R"({"type":"enabled","foo":1})"), "unknown field `foo`, expected `type` or `budget_tokens`"},
          {thinking("null"), "read"},
          {thinking(R"(["enabled"])"), "read"},
          {thinking(R"(["enabled",2048])"), "read"},
          {thinking("[]"), "invalid length 0, expected struct AnthropicThinkingConfig with 2 elements"},
          {thinking(R"("enabled")"), "invalid type: string \"enabled\", expected struct AnthropicThinkingConfig"},
      });
}

TEST(EditedAnthropic, MessageReaderOfOneValue) {
  const AnthropicMessage message =
      read_anthropic_message_value(Json::parse(R"({"content":[{"type":"text","text":"hi"}],"role":"critic"})"));
  EXPECT_EQ(message.role, "critic");
  ASSERT_EQ(message.content.size(), 1U);
  EXPECT_EQ(read_anthropic_message_value(Json::parse(R"(["critic",[{"type":"text","text":"hi"}]])")), message);
  const struct {
    std::string value;
    std::string outcome;
  } cases[] = {
      {R"({"role":"user","content":"hi"})", "invalid type: string \"hi\", expected a sequence"},
      {R"({"role":"user","content":[],"type":"message"})", "unknown field `type`, expected `role` or `content`"},
      {R"(["user",[],null])", "invalid length 3, expected fewer elements in array"},
      {"7", "invalid type: integer `7`, expected struct AnthropicMessage"},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(velk::testing::outcome_of([&] { read_anthropic_message_value(Json::parse(item.value)); },
                                        velk::testing::Place::Dropped),
              item.outcome)
        << item.value;
  }
}

}  // namespace
}  // namespace velk::drune
