// An edited OpenAI Responses request read back on both routes: the head,
// the untagged input and the adjustment of its items, the flattened
// settings with their `extra` map, and the reasoning settings.

#include <gtest/gtest.h>

#include <string>

#include "intake_support.hpp"

namespace velk::drune {
namespace {

using intake_testing::expect_intake;
using intake_testing::intake_written_body;

constexpr std::string_view kEditedResponses = "open_ai_responses";

std::string edited_responses_with(std::string_view members) {
  return R"({"model":"m","input":"hi",)" + std::string(members) + "}";
}
std::string edited_responses_input(std::string_view item) {
  return R"({"model":"m","input":[)" + std::string(item) + "]}";
}

TEST(EditedResponses, HeadAndInput) {
  const std::string untagged = "data did not match any variant of untagged enum OpenAiResponsesInput";
  expect_intake(
      kEditedResponses,
      {
          {R"("x")", "invalid type: string \"x\", expected struct OpenAiResponsesRequest"},
          {R"({"stream":true})", "missing field `model`"},
          {R"({"model":"m"})", "missing field `input`"},
          {R"({"model":"m","input":""})", "read"},
          {R"({"model":"m","input":{}})", untagged},
          {edited_responses_with(R"("instructions":null,"previous_response_id":null,"parallel_tool_calls":null)"),
           "read"},
          {edited_responses_with(R"("instructions":1)"), "invalid type: integer `1`, expected a string"},
          {edited_responses_with(R"("previous_response_id":[])"), "invalid type: sequence, expected a string"},
          {edited_responses_input(R"({"role":"user","content":"a"},5)"), untagged},
          {edited_responses_input(R"({"type":"message","content":"a"})"), untagged},
      });
  const auto written_input = [](std::string_view item) {
    const std::string body = intake_written_body(kEditedResponses, edited_responses_input(item));
    return body.substr(body.find("\"input\":"));
  };
  EXPECT_EQ(written_input(R"({"role":"user","content":"Hi"})"),
            R"("input":[{"type":"message","role":"user","content":[{"type":"input_text","text":"Hi"}]}]})");
  EXPECT_EQ(written_input(R"({"type":"message","role":"system","content":"Hi"})"),
            R"("input":[{"type":"message","role":"system","content":[{"type":"input_text","text":"Hi"}]}]})");
  EXPECT_EQ(written_input(R"({"role":"user","content":[{"type":"input_text","text":"Hi"}]})"),
            R"("input":[{"type":"message","role":"user","content":[{"type":"input_text","text":"Hi"}]}]})");
  EXPECT_EQ(written_input(R"({"content":"Hi","role":"assistant"})"),
            R"("input":[{"type":"message","role":"assistant","content":[{"type":"output_text","text":"Hi"}]}]})");
}

TEST(EditedResponses, SettingsAndReasoning) {
  const std::string summaries = "one of `auto`, `concise`, `detailed`";
  expect_intake(
      kEditedResponses,
      {
          {edited_responses_with(R"("max_output_tokens":-1)"), "invalid value: integer `-1`, expected u32"},
          {edited_responses_with(R"("max_output_tokens":null,"temperature":1)"), "read"},
          {edited_responses_with(R"("temperature":"hot")"), "invalid type: string \"hot\", expected f32"},
          {edited_responses_with(R"("store":0)"), "invalid type: integer `0`, expected a boolean"},
          {edited_responses_with(R"("include":"reasoning.encrypted_content")"),
           "invalid type: string \"reasoning.encrypted_content\", expected a sequence"},
          {edited_responses_with(R"("include":[1])"), "invalid type: integer `1`, expected a string"},
          {edited_responses_with(R"("metadata":[])"), "invalid type: sequence, expected a map"},
          {edited_responses_with(R"("metadata":{})"), "read"},
          {edited_responses_with(R"("reasoning":{})"), "read"},
          {edited_responses_with(R"("reasoning":{"effort":"xhigh","summary":"concise","generate_summary":null})"),
           "read"},
          {edited_responses_with(R"("reasoning":{"summary":"brief"})"),
           "unknown variant `brief`, expected " + summaries},
          {edited_responses_with(R"("reasoning":{"effort":"extreme"})"),
           "unknown variant `extreme`, expected one of `none`, `minimal`, `low`, `medium`, `high`, `xhigh`"},
          {edited_responses_with(R"("reasoning":{"max_tokens":1})"),
           "unknown field `max_tokens`, expected one of `effort`, `summary`, `generate_summary`"},
          {edited_responses_with(R"("reasoning":["low",null,null])"), "read"},
          {edited_responses_with(R"("reasoning":["low",null])"),
           "invalid length 2, expected struct OpenAiReasoning with 3 elements"},
          {edited_responses_with(R"("reasoning":["low",null,null,null])"),
           "invalid length 4, expected 3 elements in sequence"},
          {edited_responses_with(R"("reasoning":"low")"),
           "invalid type: string \"low\", expected struct OpenAiReasoning"},
      });
  EXPECT_EQ(
      intake_written_body(kEditedResponses,
                          edited_responses_with(R"("truncation":"auto","temperature":1,"service_tier":null,"user":"u",)"
                                                R"("max_output_tokens":null,"reasoning":{})")),
      R"({"model":"m","input":"hi","temperature":1.0,"reasoning":{},"truncation":"auto","service_tier":null,"user":"u"})");
}

}  // namespace
}  // namespace velk::drune
