// Reading the events of a streamed Anthropic Messages reply.

#include <gtest/gtest.h>

#include <string>

#include "drune/anthropic/stream_events.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::outcome_of;
using velk::testing::Place;

// The data lines of a documented stream, a "ping" among them.
constexpr const char* kAnthropicStream[] = {
    R"({"type":"message_start","message":{"id":"msg_1nZdL29xx5MUA1yADyHTEsnR8uuvGzszyY","type":"message","role":"assistant","content":[],"model":"claude-opus-4-6","stop_reason":null,"stop_sequence":null,"usage":{"input_tokens":25,"output_tokens":1}}})",
    R"({"type":"content_block_start","index":0,"content_block":{"type":"text","text":""}})",
    R"({"type": "ping"})",
    R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"Hello"}})",
    R"({"type":"content_block_stop","index":0})",
    R"({"type":"content_block_start","index":1,"content_block":{"type":"tool_use","id":"toolu_01T1x1fJ34qAmk2tNTrN7Up6","name":"get_weather","input":{}}})",
    R"({"type":"content_block_delta","index":1,"delta":{"type":"input_json_delta","partial_json":"{\"location\": \"San Fra"}})",
    R"({"type":"content_block_stop","index":1})",
    R"({"type":"message_delta","delta":{"stop_reason":"tool_use","stop_sequence":null},"usage":{"output_tokens":89}})",
    R"({"type":"message_stop"})",
    R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})",
};

TEST(AnthropicStreamEvents, DocumentedStream) {
  std::vector<AnthropicStreamEvent> events;
  for (const char* line : kAnthropicStream) events.push_back(record::read_from_text<AnthropicStreamEvent>(line));
  ASSERT_EQ(events.size(), 11u);
  EXPECT_EQ(std::get<AnthropicMessageStartEvent>(events[0]).message.usage.input_tokens, 25u);
  EXPECT_TRUE(std::holds_alternative<AnthropicPingEvent>(events[2]));
  EXPECT_EQ(std::get<AnthropicTextDelta>(std::get<AnthropicContentBlockDeltaEvent>(events[3]).delta).text, "Hello");
  EXPECT_EQ(std::get<AnthropicInputJsonDelta>(std::get<AnthropicContentBlockDeltaEvent>(events[6]).delta).partial_json,
            R"({"location": "San Fra)");
  const auto& closing = std::get<AnthropicMessageDeltaEvent>(events[8]);
  EXPECT_EQ(closing.delta.stop_reason, AnthropicStopReason::ToolUse);
  EXPECT_EQ(closing.usage, (AnthropicMessageDeltaUsage{std::nullopt, 89, 0, 0}));
  EXPECT_TRUE(std::holds_alternative<AnthropicMessageStopEvent>(events[9]));
  EXPECT_EQ(std::get<AnthropicErrorEvent>(events[10]).error.dump(),
            R"({"type":"overloaded_error","message":"Overloaded"})");
}

TEST(AnthropicStreamEvents, Reading) {
  const std::string kinds =
      "expected one of `message_start`, `content_block_start`, `ping`, `content_block_delta`, `content_block_stop`, "
      "`message_delta`, `message_stop`, `error`";
  const std::string deltas = "expected one of `text_delta`, `input_json_delta`, `thinking_delta`, `signature_delta`";
  expect_outcomes<AnthropicStreamEvent>(
      {
          {R"({"index":0,"type":"content_block_stop"})", "read"},
          {R"({"type":"content_block_stop","index":0,"type":"ping"})", "duplicate field `type`", "read"},
          {R"({"index":0})", "missing field `type`"},
          {R"({"type":"message_begin"})", "unknown variant `message_begin`, " + kinds},
          {.text = R"({"type":2})",
           .outcome = "invalid type: integer `2`, expected variant identifier",
           .from_buffered = "read"},
          {"[]", "missing field `type`"},
          {"5", "invalid type: integer `5`, expected internally tagged enum AnthropicStreamEvent"},
          {R"({"type":"content_block_start"})", "missing field `index`"},
          {R"({"type":"content_block_stop","index":-1})", "invalid value: integer `-1`, expected u32"},
          {R"({"type":"content_block_stop","index":4294967296})", "invalid value: integer `4294967296`, expected u32"},
          {R"({"type":"content_block_stop","index":4294967295})", "read"},
          {R"({"type":"content_block_stop","index":1.5})", "invalid type: floating point `1.5`, expected u32"},
          {R"({"type":"ping","extra":{"x":1}})", "read"},
          {R"(["ping"])", "read"},
          {R"(["content_block_stop"])",
           "invalid length 0, expected struct variant AnthropicStreamEvent::ContentBlockStop with 1 element"},
          {R"(["content_block_delta",0])",
           "invalid length 1, expected struct variant AnthropicStreamEvent::ContentBlockDelta with 2 elements"},
          {R"(["content_block_delta",0,["thinking_delta","hm"]])", "read"},
          {R"({"type":"content_block_delta","index":0,"delta":{"type":"citations_delta","citation":{}}})",
           "unknown variant `citations_delta`, " + deltas},
          {R"({"type":"content_block_delta","index":0,"delta":{"type":1,"partial_json":"{"}})", "read"},
          {R"({"type":"content_block_delta","index":0,"delta":{"type":4}})",
           "invalid value: integer `4`, expected variant index 0 <= i < 4"},
          {R"({"type":"content_block_delta","index":0,"delta":{"type":"signature_delta"}})",
           "missing field `signature`"},
          {R"({"type":"content_block_delta","index":0,"delta":"x"})",
           "invalid type: string \"x\", expected internally tagged enum AnthropicDelta"},
          // The service counts only the output in a closing usage.
          {R"({"type":"message_delta","delta":{},"usage":{"output_tokens":5}})", "read"},
          {R"({"type":"message_delta","delta":{},"usage":{"input_tokens":0,"output_tokens":5}})", "read"},
          {R"({"type":"message_delta","delta":{},"usage":{"input_tokens":null,"output_tokens":5}})", "read"},
          {R"({"type":"message_delta","delta":{},"usage":{"input_tokens":5}})", "missing field `output_tokens`"},
          {R"({"type":"message_delta","delta":{},"usage":"x"})",
           "invalid type: string \"x\", expected struct AnthropicUsage"},
          {R"({"type":"message_delta","delta":{},"usage":[0]})",
           "invalid length 1, expected struct AnthropicUsage with 4 elements"},
          {R"({"type":"message_delta","delta":{},"usage":{"input_tokens":-1,"output_tokens":5}})",
           "invalid value: integer `-1`, expected u64"},
          {R"({"type":"message_delta","delta":{"stop_reason":1},"usage":{"input_tokens":0,"output_tokens":5}})",
           "read"},
          {R"({"type":"message_delta","delta":{"stop_reason":6},"usage":{"input_tokens":0,"output_tokens":5}})",
           "invalid value: integer `6`, expected variant index 0 <= i < 6"},
          {R"({"type":"message_delta","delta":{"stop_reason":"Max_tokens"},"usage":{"input_tokens":0,"output_tokens":5}})",
           "unknown variant `Max_tokens`, expected one of `end_turn`, `max_tokens`, `stop_sequence`, `tool_use`, "
           "`pause_turn`, `refusal`"},
          {R"({"type":"message_delta","delta":[null],"usage":{"input_tokens":0,"output_tokens":5}})",
           "invalid length 1, expected struct AnthropicMessageDeltaFields with 2 elements"},
          {R"({"type":"message_start","message":{"id":"m","type":"message","role":"assistant","content":[],"model":"c","stop_reason":0,"usage":{"input_tokens":1,"output_tokens":1}}})",
           "read"},
          {R"({"type":"error","error":null})", "read"},
          {R"({"type":"error"})", "missing field `error`"},
          {R"({"type":"content_block_start","index":0,"content_block":{"type":"server_tool_use"}})",
           "unknown variant `server_tool_use`, expected one of `text`, `image`, `document`, `thinking`, "
           "`redacted_thinking`, `tool_use`, `tool_result`"},
      },
      {.place = Place::Dropped});

  const auto event = record::read_from_text<AnthropicStreamEvent>(
      R"({"type":"message_delta","delta":{"stop_reason":1},"usage":{"input_tokens":0,"output_tokens":5}})");
  EXPECT_EQ(std::get<AnthropicMessageDeltaEvent>(event).delta.stop_reason, AnthropicStopReason::MaxTokens);
  EXPECT_EQ(std::get<AnthropicMessageDeltaEvent>(event).usage, (AnthropicMessageDeltaUsage{0, 5, 0, 0}));
}

// Failures of the text itself carry their place; those found once the
// event's members are matched carry none.
TEST(AnthropicStreamEvents, Places) {
  EXPECT_EQ(
      outcome_of([] { record::read_from_text<AnthropicStreamEvent>(R"({"type":"nope"})"); }),
      "unknown variant `nope`, expected one of `message_start`, `content_block_start`, `ping`, "
      "`content_block_delta`, `content_block_stop`, `message_delta`, `message_stop`, `error` at line 1 column 14");
  EXPECT_EQ(outcome_of([] { record::read_from_text<AnthropicStreamEvent>(R"({"type":"ping"} {})"); }),
            "trailing characters at line 1 column 17");
  EXPECT_EQ(outcome_of([] {
              record::read_from_text<AnthropicStreamEvent>(
                  R"({"type":"message_delta","delta":{},"usage":{"input_tokens":5}})");
            }),
            "missing field `output_tokens`");
}

}  // namespace
}  // namespace velk::drune
