// Reading the reply of an Anthropic Messages call: the message, its stop
// reason and usage, and the content blocks with their sources and citations.

#include <gtest/gtest.h>

#include <string>

#include "drune/anthropic/messages_response.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::outcome_of;
using velk::testing::Place;
using velk::testing::surplus;

std::string anthropic_reply(std::string_view members) {
  return std::string(
             R"({"id":"msg_1","type":"message","role":"assistant","model":"claude","content":[],"usage":{"input_tokens":1,"output_tokens":2})") +
         (members.empty() ? "" : ",") + std::string(members) + "}";
}

std::string anthropic_block(std::string_view block) {
  return std::string(
             R"({"id":"m","type":"message","role":"assistant","model":"c","usage":{"input_tokens":1,"output_tokens":2},"content":[)") +
         std::string(block) + "]}";
}

constexpr const char* kAnthropicDocumentedReply = R"({
  "id": "msg_013Zva2CMHLNnXjNJJKqJ2EF",
  "type": "message",
  "role": "assistant",
  "model": "claude-sonnet-4-5-20250929",
  "content": [
    {"type": "thinking", "thinking": "The user asks about Paris.", "signature": "EqQBCgIYAhIM1gbcDa9GJwZA2b3h"},
    {"type": "text", "text": "Paris is the capital of France.",
     "citations": [{"type": "char_location", "cited_text": "Paris is the capital", "document_index": 0,
                    "document_title": null, "start_char_index": 0, "end_char_index": 20, "file_id": null}]},
    {"type": "tool_use", "id": "toolu_01A09q90qw90lq917835lq9", "name": "get_weather",
     "input": {"location": "Paris", "unit": "celsius"}}
  ],
  "stop_reason": "tool_use",
  "stop_sequence": null,
  "usage": {"input_tokens": 2095, "output_tokens": 503, "cache_creation_input_tokens": 0,
            "cache_read_input_tokens": 0, "service_tier": "standard",
            "server_tool_use": {"web_search_requests": 0}}
})";

TEST(AnthropicMessagesResponse, DocumentedReplyReads) {
  const auto reply = record::read_from_text<AnthropicMessagesResponse>(kAnthropicDocumentedReply);
  EXPECT_EQ(reply.kind, "message");
  EXPECT_EQ(reply.stop_reason, AnthropicStopReason::ToolUse);
  EXPECT_EQ(reply.stop_sequence, std::nullopt);
  EXPECT_EQ(reply.usage, (AnthropicUsage{2095, 503, 0, 0}));
  ASSERT_EQ(reply.content.size(), 3u);
  EXPECT_EQ(std::get<AnthropicThinkingBlock>(reply.content[0]).signature, "EqQBCgIYAhIM1gbcDa9GJwZA2b3h");
  const auto& citation =
      std::get<AnthropicCharLocation>(std::get<AnthropicTextBlock>(reply.content[1]).citations->at(0));
  EXPECT_EQ(citation.end_char_index, 20u);
  EXPECT_EQ(std::get<AnthropicToolUseBlock>(reply.content[2]).input.dump(), R"({"location":"Paris","unit":"celsius"})");
}

TEST(AnthropicMessagesResponse, Envelope) {
  const std::string reasons =
      "expected one of `end_turn`, `max_tokens`, `stop_sequence`, `tool_use`, `pause_turn`, `refusal`";
  expect_outcomes<AnthropicMessagesResponse>(
      {
          {anthropic_reply(""), "read"},
          {R"({"id":"m","type":"error","role":"x","model":"c","content":[],"usage":{"input_tokens":1,"output_tokens":2}})",
           "read"},
          {anthropic_reply(R"("stop_reason":null,"extra":{"a":[1,{}]})"), "read"},
          {R"({"type":"message"})", "missing field `id`"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":[]})", "missing field `usage`"},
          {anthropic_reply(R"("id":"m2")"), "duplicate field `id`", "read"},
          {anthropic_reply(R"("stop_reason":"end_turn")"), "read"},
          {anthropic_reply(R"("stop_reason":"refusal")"), "read"},
          {anthropic_reply(R"("stop_reason":{"pause_turn":null})"), "read"},
          {anthropic_reply(R"("stop_reason":"End_turn")"), "unknown variant `End_turn`, " + reasons},
          {anthropic_reply(R"("stop_reason":"model_context_window_exceeded")"),
           "unknown variant `model_context_window_exceeded`, " + reasons},
          {anthropic_reply(R"("stop_reason":{"end_turn":1})"), "invalid type: integer `1`, expected unit"},
          {.text = anthropic_reply(R"("stop_reason":1)"),
           .outcome = "invalid type: integer `1`, expected string or map",
           .from_buffered = "read",
           .from_text = "expected value"},
          {anthropic_reply(R"("stop_sequence":5)"), "invalid type: integer `5`, expected a string"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":null,"usage":{"input_tokens":1,"output_tokens":2}})",
           "invalid type: null, expected a sequence"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":"hi","usage":{"input_tokens":1,"output_tokens":2}})",
           "invalid type: string \"hi\", expected a sequence"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":[],"usage":null})",
           "invalid type: null, expected struct AnthropicUsage"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":[],"usage":{"output_tokens":5}})",
           "missing field `input_tokens`"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":[],"usage":{}})", "missing field `input_tokens`"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":[],"usage":{"input_tokens":1,"output_tokens":2,"cache_read_input_tokens":null}})",
           "invalid type: null, expected u64"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":[],"usage":{"input_tokens":18446744073709551615,"output_tokens":0}})",
           "read"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":[],"usage":{"input_tokens":18446744073709551616,"output_tokens":0}})",
           "invalid type: floating point `1.8446744073709552e19`, expected u64"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":[],"usage":{"input_tokens":1.0,"output_tokens":0}})",
           "invalid type: floating point `1.0`, expected u64"},
          {R"({"id":"m","type":"t","role":"r","model":"c","content":[],"usage":{"input_tokens":-1,"output_tokens":0}})",
           "invalid value: integer `-1`, expected u64"},
          {R"(["m","message","assistant","c",[],null,null,[1,2]])", "read"},
          {R"(["m","message","assistant","c",[],null,null,[1]])",
           "invalid length 1, expected struct AnthropicUsage with 4 elements"},
          {R"(["m","message","assistant","c",[],null,null])",
           "invalid length 7, expected struct AnthropicMessagesResponse with 8 elements"},
          {.text = R"(["m","message","assistant","c",[],null,null,[1,2],0])",
           .outcome = surplus(Input::Parsed, 9, 8),
           .from_buffered = surplus(Input::Buffered, 9, 8),
           .from_text = surplus(Input::Text, 9, 8)},
          {"null", "invalid type: null, expected struct AnthropicMessagesResponse"},
      },
      {.place = Place::Dropped});

  const auto reply = record::read_from_text<AnthropicMessagesResponse>(anthropic_reply(""));
  EXPECT_EQ(reply.usage, (AnthropicUsage{1, 2, 0, 0}));
  EXPECT_EQ(reply.stop_reason, std::nullopt);
}

TEST(AnthropicMessagesResponse, ContentBlocks) {
  const std::string kinds =
      "unknown variant `server_tool_use`, expected one of `text`, `image`, `document`, `thinking`, "
      "`redacted_thinking`, `tool_use`, `tool_result`";
  const std::string untagged = "data did not match any variant of untagged enum AnthropicToolResultContent";
  expect_outcomes<AnthropicMessagesResponse>(
      {
          {anthropic_block(R"({"text":"hi","type":"text","cache_control":{"type":"x"},"citations":null})"), "read"},
          {anthropic_block(R"({"type":"text"})"), "missing field `text`"},
          {anthropic_block(R"({"type":"text","text":null})"), "invalid type: null, expected a string"},
          {anthropic_block(R"({"type":"server_tool_use","id":"s","name":"web_search","input":{}})"), kinds},
          {anthropic_block(R"("hi")"),
           "invalid type: string \"hi\", expected internally tagged enum AnthropicContentBlock"},
          {.text = anthropic_block(R"({"type":0,"text":"x"})"),
           .outcome = "invalid type: integer `0`, expected variant identifier",
           .from_buffered = "read"},
          {anthropic_block(R"({"type":"thinking","thinking":"t"})"), "missing field `signature`"},
          {anthropic_block(R"({"type":"thinking","thinking":"t","signature":"s","cache_control":"not a record"})"),
           "read"},
          {anthropic_block(R"({"type":"redacted_thinking"})"), "missing field `data`"},
          {anthropic_block(R"({"type":"tool_use","id":"t","name":"n","input":null})"), "read"},
          {anthropic_block(R"({"type":"tool_use","id":"t","name":"n"})"), "missing field `input`"},
          {anthropic_block(R"({"type":"tool_result","tool_use_id":"t","content":""})"), "read"},
          {anthropic_block(
               R"({"type":"tool_result","tool_use_id":"t","content":[{"type":3,"thinking":"a","signature":"b"}]})"),
           "read"},
          {anthropic_block(R"({"type":"tool_result","tool_use_id":"t","content":null})"), untagged},
          {anthropic_block(R"({"type":"tool_result","tool_use_id":"t","content":{}})"), untagged},
          {anthropic_block(R"({"type":"tool_result","tool_use_id":"t"})"), "missing field `content`"},
          {anthropic_block(R"({"type":"tool_result","tool_use_id":"t","content":"","is_error":"yes"})"),
           "invalid type: string \"yes\", expected a boolean"},
          {anthropic_block(R"({"type":"text","text":"a","cache_control":{"type":"ephemeral","ttl":"5m","x":1}})"),
           "unknown field `x`, expected `type` or `ttl`"},
          {anthropic_block(R"({"type":"text","text":"a","cache_control":{"type":"ephemeral","ttl":5}})"),
           "invalid type: integer `5`, expected a string"},
          {anthropic_block(R"(["text","hi"])"), "read"},
          {anthropic_block(R"(["text"])"),
           "invalid length 0, expected struct variant AnthropicContentBlock::Text with 3 elements"},
          {anthropic_block(R"([])"), "missing field `type`"},
          {anthropic_block(R"({"type":"image","source":{"type":"base64","media_type":"image/png","data":"AAAA"}})"),
           "read"},
          {anthropic_block(R"({"type":"image","source":{"type":"file","file_id":"f"}})"),
           "unknown variant `file`, expected one of `base64`, `url`, `file_id`"},
          {anthropic_block(R"({"type":"image","source":{"type":"url","url":"u","media_type":"m"}})"),
           "unknown field `media_type`, expected `url`"},
          {anthropic_block(R"({"type":"document","source":{"type":3,"media_type":"text/plain","data":"d"}})"), "read"},
          {anthropic_block(R"({"type":"document","source":{"type":5,"url":"u"}})"),
           "invalid value: integer `5`, expected variant index 0 <= i < 5"},
          {anthropic_block(R"({"type":"document","source":{"type":"content","content":"hello"}})"),
           "invalid type: string \"hello\", expected a sequence"},
          {anthropic_block(
               R"({"type":"document","source":{"type":"content","content":[{"type":0,"text":"a"}]},"citations":{"enabled":true}})"),
           "read"},
          {anthropic_block(R"({"type":"document","source":{"type":"url","url":"u"},"citations":{"enabled":null}})"),
           "invalid type: null, expected a boolean"},
          {anthropic_block(
               R"({"type":"document","source":{"type":"url","url":"u"},"citations":{"enabled":true,"type":"x"}})"),
           "unknown field `type`, expected `enabled`"},
          {anthropic_block(R"({"type":"text","text":"a","citations":[["page_location","c",0,null,1,2]]})"), "read"},
          {anthropic_block(R"({"type":"text","text":"a","citations":[["page_location","c",0,null,1]]})"),
           "invalid length 4, expected struct variant AnthropicCitationV1::PageLocation with 5 elements"},
          {anthropic_block(
               R"({"type":"text","text":"a","citations":[{"type":"web_search_result_location","cited_text":"c"}]})"),
           "missing field `url`"},
          {anthropic_block(
               R"({"type":"text","text":"a","citations":[{"type":"char_location","cited_text":"c","document_index":4294967296,"start_char_index":0,"end_char_index":0}]})"),
           "invalid value: integer `4294967296`, expected u32"},
          {anthropic_block(R"({"type":"text","text":"a","citations":{}})"), "invalid type: map, expected a sequence"},
      },
      {.place = Place::Dropped});
}

}  // namespace
}  // namespace velk::drune
