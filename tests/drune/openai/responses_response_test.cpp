// Reading the reply of an OpenAI Responses call: the envelope, its usage,
// its output items and what they hold.

#include <gtest/gtest.h>

#include <string>

#include "drune/openai/responses_response.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::Place;

std::string responses_reply(std::string_view output, std::string_view more = "") {
  return std::string(R"({"id":"r","object":"response","model":"m","status":"completed","created_at":1,"output":)") +
         std::string(output) + (more.empty() ? "" : ",") + std::string(more) + "}";
}

std::string responses_item(std::string_view item) { return responses_reply("[" + std::string(item) + "]"); }

const std::string kResponsesOutputUntagged = "data did not match any variant of untagged enum OpenAiFunctionCallOutput";

// A reply as the service documents it, with the members the records do not
// name (ids and statuses of items, annotations of text parts, and more).
constexpr const char* kResponsesDocumentedReply = R"({
  "id": "resp_67ccd2bed1ec8190b14f964abc0542670bb6a6b452d3795b",
  "object": "response",
  "created_at": 1741476542,
  "status": "completed",
  "error": null,
  "incomplete_details": null,
  "instructions": null,
  "max_output_tokens": null,
  "model": "gpt-4.1-2025-04-14",
  "output": [
    {"type": "reasoning", "id": "rs_1", "summary": [{"type": "summary_text", "text": "Thinking about unicorns."}],
     "encrypted_content": null},
    {
      "type": "message",
      "id": "msg_67ccd2bf17f0819081ff3bb2cf6508e60bb6a6b452d3795b",
      "status": "completed",
      "role": "assistant",
      "content": [
        {"type": "output_text", "text": "In a peaceful grove beneath a silver moon...", "annotations": [], "logprobs": []}
      ]
    },
    {"type": "function_call", "id": "fc_1", "call_id": "call_1", "name": "get_weather",
     "arguments": "{\"location\":\"Paris\"}", "status": "completed"}
  ],
  "parallel_tool_calls": true,
  "previous_response_id": null,
  "reasoning": {"effort": null, "summary": null},
  "store": true,
  "temperature": 1.0,
  "text": {"format": {"type": "text"}},
  "tool_choice": "auto",
  "tools": [],
  "top_p": 1.0,
  "truncation": "disabled",
  "usage": {
    "input_tokens": 36,
    "input_tokens_details": {"cached_tokens": 0},
    "output_tokens": 87,
    "output_tokens_details": {"reasoning_tokens": 0},
    "total_tokens": 123
  },
  "user": null,
  "metadata": {}
})";

TEST(OpenAiResponsesResponse, DocumentedReplyReads) {
  const auto reply = record::read_from_text<OpenAiResponsesResponse>(kResponsesDocumentedReply);
  EXPECT_EQ(reply.status, "completed");
  EXPECT_EQ(reply.created_at, 1741476542u);
  ASSERT_EQ(reply.output.size(), 3u);
  const auto& reasoning = std::get<OpenAiReasoningItem>(reply.output[0]);
  EXPECT_EQ(reasoning.id, "rs_1");
  EXPECT_EQ(reasoning.encrypted_content, std::nullopt);
  EXPECT_EQ(std::get<OpenAiSummaryTextPart>(reasoning.summary.at(0)).text, "Thinking about unicorns.");
  const auto& message = std::get<OpenAiMessageItem>(reply.output[1]);
  EXPECT_EQ(message.role, "assistant");
  EXPECT_EQ(std::get<OpenAiOutputTextPart>(message.content.at(0)).text, "In a peaceful grove beneath a silver moon...");
  EXPECT_EQ(std::get<OpenAiFunctionCallItem>(reply.output[2]).arguments, R"({"location":"Paris"})");
  const OpenAiResponsesUsage usage{.input_tokens = 36,
                                   .output_tokens = 87,
                                   .total_tokens = 123,
                                   .input_tokens_details = OpenAiResponsesInputTokensDetails{0},
                                   .output_tokens_details = OpenAiResponsesOutputTokensDetails{0}};
  EXPECT_EQ(reply.usage, usage);
}

TEST(OpenAiResponsesResponse, Envelope) {
  expect_outcomes<OpenAiResponsesResponse>(
      {
          {responses_reply("[]"), "read"},
          {responses_reply("[]", R"("status":"x")"), "duplicate field `status`", "read"},
          {R"({"id":"r","object":"o","model":"m","status":"incomplete","created_at":0,"output":[]})", "read"},
          {R"({"object":"o","status":"s","created_at":0,"output":[]})", "missing field `id`"},
          {R"({"id":"r","object":"o","model":"m","created_at":0,"output":[]})", "missing field `status`"},
          {R"({"id":"r","object":"o","model":"m","status":"s","created_at":0})", "missing field `output`"},
          {responses_reply("null"), "invalid type: null, expected a sequence"},
          {responses_reply("{}"), "invalid type: map, expected a sequence"},
          {R"({"id":"r","object":"o","model":"m","status":"s","created_at":1.5,"output":[]})",
           "invalid type: floating point `1.5`, expected u64"},
          {R"({"id":"r","object":"o","model":"m","status":"s","created_at":-1,"output":[]})",
           "invalid value: integer `-1`, expected u64"},
          {R"({"id":"r","object":"o","model":"m","status":"s","created_at":18446744073709551615,"output":[]})", "read"},
          {responses_reply("[]", R"("usage":null,"previous_response_id":null)"), "read"},
          {responses_reply("[]", R"("usage":{"input_tokens":1,"output_tokens":2})"), "missing field `total_tokens`"},
          {responses_reply("[]", R"("usage":{"total_tokens":3})"), "missing field `input_tokens`"},
          {responses_reply(
               "[]", R"("usage":{"input_tokens":3,"output_tokens":4,"total_tokens":99,"input_tokens_details":null})"),
           "read"},
          {responses_reply(
               "[]", R"("usage":{"input_tokens":3,"output_tokens":4,"total_tokens":99,"input_tokens_details":{}})"),
           "missing field `cached_tokens`"},
          {responses_reply("[]", R"("usage":[1,2,3,[4],[5]])"), "read"},
          {responses_reply(
               "[]", R"("usage":{"input_tokens":1,"output_tokens":2,"total_tokens":3,"input_tokens_details":[]})"),
           "invalid length 0, expected struct OpenAiResponsesInputTokensDetails with 1 element"},
          {R"(["r","o","m","s",0,[]])", "read"},
          {R"(["r","o","m","s",0])", "invalid length 5, expected struct OpenAiResponsesResponse with 8 elements"},
          {"5", "invalid type: integer `5`, expected struct OpenAiResponsesResponse"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiResponsesResponse, Items) {
  expect_outcomes<OpenAiResponsesResponse>(
      {
          {responses_item(R"({"role":"assistant","content":[],"type":"message"})"), "read"},
          {responses_item(R"({"type":"message","role":"assistant","content":"hi"})"),
           "invalid type: string \"hi\", expected a sequence"},
          {responses_item(R"({"type":"message","role":"a","content":[{"type":"refusal","refusal":"no"}]})"),
           "unknown variant `refusal`, expected one of `input_text`, `output_text`, `input_image`, `input_file`"},
          {responses_item(R"({"type":"message","role":"a","content":[{"type":1,"text":"t"}]})"), "read"},
          {responses_item(R"({"type":"message","role":"a","content":[{"type":4,"text":"t"}]})"),
           "invalid value: integer `4`, expected variant index 0 <= i < 4"},
          {responses_item(R"({"type":"message","role":"a","content":[{"type":"OUTPUT_TEXT","text":"t"}]})"),
           "unknown variant `OUTPUT_TEXT`, expected one of `input_text`, `output_text`, `input_image`, `input_file`"},
          {responses_item(R"({"type":"message","role":"a","content":[{"type":"output_text","text":"t","text":"u"}]})"),
           "duplicate field `text`", "read"},
          {responses_item(
               R"({"type":"message","role":"a","content":[{"type":"input_text","type":"input_text","text":"t"}]})"),
           "duplicate field `type`", "read"},
          {responses_item(R"({"type":"message","role":"a","content":[["input_image","u"]]})"), "read"},
          {responses_item(R"({"type":"message","role":"a","content":[{"type":"input_image"}]})"),
           "missing field `image_url`"},
          {responses_item(R"({"type":"message","role":"a","content":[[]]})"), "missing field `type`"},
          {responses_item(R"({"type":"web_search_call","id":"w"})"),
           "unknown variant `web_search_call`, expected one of `message`, `function_call`, `function_call_output`, "
           "`reasoning`, `input_file`, `input_image`"},
          {responses_item(R"({"role":"a"})"), "missing field `type`"},
          {responses_item(R"("message")"),
           "invalid type: string \"message\", expected internally tagged enum OpenAiResponseItem"},
          {responses_item(R"({"type":"reasoning"})"), "read"},
          {responses_item(R"({"type":"reasoning","summary":null})"), "invalid type: null, expected a sequence"},
          {responses_item(R"({"type":"reasoning","summary":[{"type":"input_text","text":"x"}]})"),
           "unknown variant `input_text`, expected `summary_text`"},
          {responses_item(R"({"type":"reasoning","summary":[{"type":1,"text":"x"}]})"),
           "invalid value: integer `1`, expected variant index 0 <= i < 1"},
          {responses_item(R"({"type":"reasoning","summary":[{"type":"summary_text"}]})"), "missing field `text`"},
          {responses_item(R"({"type":"reasoning","summary":[["summary_text"]]})"),
           "invalid length 0, expected struct variant OpenAiReasoningSummaryPart::SummaryText with 1 element"},
          {responses_item(R"(["reasoning"])"), "read"},
          {responses_item(R"(["function_call","c","n","{}"])"), "read"},
          {responses_item(R"(["function_call","c","n"])"),
           "invalid length 2, expected struct variant OpenAiResponseItem::FunctionCall with 3 elements"},
          {responses_item(R"({"type":"function_call","call_id":"c","name":"n","arguments":{}})"),
           "invalid type: map, expected a string"},
          {responses_item(R"({"type":"function_call_output","call_id":"c","output":""})"), "read"},
          {responses_item(R"({"type":"function_call_output","call_id":"c","output":[]})"), "read"},
          {responses_item(
               R"({"type":"function_call_output","call_id":"c","output":[{"type":"input_text","text":"t"}]})"),
           "read"},
          {responses_item(R"({"type":"function_call_output","call_id":"c","output":{"type":"input_text","text":"t"}})"),
           kResponsesOutputUntagged},
          {responses_item(R"({"type":"function_call_output","call_id":"c","output":null})"), kResponsesOutputUntagged},
          {responses_item(R"({"type":"function_call_output","call_id":"c","output":[{"type":"refusal"}]})"),
           kResponsesOutputUntagged},
          {responses_item(R"({"type":"input_image","image_url":"u","detail":null})"), "read"},
          {responses_item(R"({"type":"input_file"})"), "missing field `file_id`"},
      },
      {.place = Place::Dropped});
}

// An item's tag read from the reply text is a name only; inside a value
// already buffered (a stream event) it may be the kind's position.
TEST(OpenAiResponsesResponse, ItemTagByPositionOnlyWhenBuffered) {
  const std::string text = responses_item(R"({"type":0,"role":"a","content":[]})");
  EXPECT_EQ(velk::testing::message_of<OpenAiResponsesResponse>(Input::Text, text),
            "invalid type: integer `0`, expected variant identifier");
  EXPECT_EQ(velk::testing::message_of<OpenAiResponsesResponse>(Input::Parsed, text),
            "invalid type: integer `0`, expected variant identifier");
  EXPECT_EQ(velk::testing::message_of<OpenAiResponsesResponse>(Input::Buffered, text), "read");
  EXPECT_EQ(velk::testing::message_of<OpenAiResponsesResponse>(Input::Buffered,
                                                               responses_item(R"({"type":6,"file_id":"f"})")),
            "invalid value: integer `6`, expected variant index 0 <= i < 6");
}

}  // namespace
}  // namespace velk::drune
