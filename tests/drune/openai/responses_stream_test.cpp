// Reading the events of a streamed OpenAI Responses reply: the nine kinds
// read, the service's other kinds passed over, and malformed events refused.

#include <gtest/gtest.h>

#include <string>

#include "drune/openai/responses_stream.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::outcome_of;
using velk::testing::Place;

// The outcome of reading one payload: "skipped", "read" or the failure.
std::string responses_event_outcome(std::string_view payload) {
  std::string outcome = "skipped";
  const std::string failure = outcome_of(
      [&] {
        if (read_openai_responses_stream_event(payload)) outcome = "read";
      },
      Place::Dropped);
  return failure == velk::testing::kRead ? outcome : failure;
}

const std::string kResponsesEnvelope =
    R"({"id":"resp_1","object":"response","created_at":1741290958,"status":"in_progress","model":"gpt-4.1","output":[],"usage":null})";

// A stream as the service sends it, lifecycle events of kinds the reader
// does not name included.
const std::vector<std::string> kResponsesStream = {
    R"({"type":"response.created","sequence_number":0,"response":)" + kResponsesEnvelope + "}",
    R"({"type":"response.in_progress","sequence_number":1,"response":)" + kResponsesEnvelope + "}",
    R"({"type":"response.output_item.added","sequence_number":2,"output_index":0,"item":{"id":"msg_1","type":"message","status":"in_progress","role":"assistant","content":[]}})",
    R"({"type":"response.content_part.added","sequence_number":3,"item_id":"msg_1","output_index":0,"content_index":0,"part":{"type":"output_text","text":"","annotations":[]}})",
    R"({"type":"response.output_text.delta","sequence_number":4,"item_id":"msg_1","output_index":0,"content_index":0,"delta":"Hi","logprobs":[]})",
    R"({"type":"response.output_text.done","sequence_number":5,"item_id":"msg_1","output_index":0,"content_index":0,"text":"Hi","logprobs":[]})",
    R"({"type":"response.content_part.done","sequence_number":6,"item_id":"msg_1","output_index":0,"content_index":0,"part":{"type":"output_text","text":"Hi","annotations":[]}})",
    R"({"type":"response.output_item.done","sequence_number":7,"output_index":0,"item":{"id":"msg_1","type":"message","status":"completed","role":"assistant","content":[{"type":"output_text","text":"Hi","annotations":[]}]}})",
    R"({"type":"response.function_call_arguments.delta","item_id":"fc_1","output_index":1,"delta":"{\"a\""})",
    R"({"type":"response.function_call_arguments.done","item_id":"fc_1","output_index":1,"arguments":"{\"a\":1}"})",
    R"({"type":"response.completed","sequence_number":9,"response":{"id":"resp_1","object":"response","created_at":1741290958,"status":"completed","model":"gpt-4.1","output":[{"id":"msg_1","type":"message","status":"completed","role":"assistant","content":[{"type":"output_text","text":"Hi","annotations":[]}]}],"usage":{"input_tokens":37,"output_tokens":11,"total_tokens":48,"input_tokens_details":{"cached_tokens":0},"output_tokens_details":{"reasoning_tokens":0}}}})",
};

TEST(OpenAiResponsesStream, DocumentedStream) {
  std::vector<OpenAiResponsesStreamEvent> events;
  for (const auto& payload : kResponsesStream) {
    if (auto event = read_openai_responses_stream_event(payload)) events.push_back(std::move(*event));
  }
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(std::get<OpenAiResponseCreatedEvent>(events[0]).response.status, "in_progress");
  EXPECT_EQ(std::get<OpenAiMessageItem>(std::get<OpenAiOutputItemAddedEvent>(events[2]).item).role, "assistant");
  EXPECT_EQ(std::get<OpenAiOutputTextDeltaEvent>(events[3]),
            (OpenAiOutputTextDeltaEvent{.item_id = "msg_1", .output_index = 0, .delta = "Hi"}));
  EXPECT_EQ(std::get<OpenAiOutputTextDoneEvent>(events[4]).text, "Hi");
  EXPECT_EQ(std::get<OpenAiFunctionCallArgumentsDeltaEvent>(events[5]).delta, R"({"a")");
  EXPECT_EQ(std::get<OpenAiFunctionCallArgumentsDoneEvent>(events[6]).arguments, R"({"a":1})");
  const auto& completed = std::get<OpenAiResponseCompletedEvent>(events[7]).response;
  EXPECT_EQ(completed.usage.value().total_tokens, 48u);
  EXPECT_EQ(completed.output.size(), 1u);
}

TEST(OpenAiResponsesStream, KindsOutsideTheNinePassOver) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"type":"response.queued","sequence_number":0,"response":{"id":"r"}})", "skipped"},
      {R"({"sequence_number":1,"anything":[1,{"a":null}],"type":"response.reasoning_summary_text.delta"})", "skipped"},
      {R"(["response.refusal.delta","x",1])", "skipped"},
      {R"({"type":"RESPONSE.CREATED","response":{}})", "skipped"},
      {R"({"type":"error","code":"server_error","message":"boom"})", "skipped"},
      // Malformed payloads and malformed events of a known kind still fail.
      {R"({"type":"response.queued","x":[})", "expected value"},
      {R"({"type":"response.queued"} x)", "trailing characters"},
      {R"({"type":"response.queued","type":"response.created"})", "duplicate field `type`"},
      {R"({"type":"response.created","type":"response.queued"})", "duplicate field `type`"},
      {R"({"response":{}})", "missing field `type`"},
      {R"({"type":7})", "invalid type: integer `7`, expected variant identifier"},
      {R"("response.created")",
       "invalid type: string \"response.created\", expected internally tagged enum OpenAiResponsesStreamEvent"},
      {"[]", "missing field `type`"},
      {R"({"error":{"message":"overloaded"}})", "missing field `type`"},
      {R"({"delta":"x","item_id":"i","output_index":0,"type":"response.output_text.delta","extra":{}})", "read"},
      {R"({"type":"response.output_text.delta","item_id":"i","delta":"x"})", "missing field `output_index`"},
      {R"({"type":"response.output_text.delta","output_index":0})", "missing field `item_id`"},
      {R"({"type":"response.output_text.delta","item_id":"i","output_index":-1,"delta":"x"})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"type":"response.completed"})", "missing field `response`"},
      {R"({"type":"response.output_item.added","output_index":0,"item":{"type":"web_search_call","id":"w"}})",
       "unknown variant `web_search_call`, expected one of `message`, `function_call`, `function_call_output`, "
       "`reasoning`, `input_file`, `input_image`"},
      {R"({"type":"response.output_item.added","output_index":0,"item":{"type":0,"role":"a","content":[]}})", "read"},
      {R"(["response.function_call_arguments.done","i","{}"])", "read"},
      {R"(["response.function_call_arguments.done","i"])",
       "invalid length 1, expected struct variant OpenAiResponsesStreamEvent::FunctionCallArgumentsDone with 2 elements"},
      {R"({"type":"response.failed","response":{"id":"r","object":"response","model":"m","status":"failed","created_at":1,"output":[],"error":{"code":"server_error"}}})",
       "read"},
  };
  for (const auto& [payload, outcome] : cases) EXPECT_EQ(responses_event_outcome(payload), outcome) << payload;
}

TEST(OpenAiResponsesStream, FailuresReadFromTheTextKeepTheirPlace) {
  EXPECT_EQ(outcome_of([] { read_openai_responses_stream_event(R"({"type":"response.done" x})"); }),
            "expected `,` or `}` at line 1 column 25");
  EXPECT_EQ(outcome_of([] { read_openai_responses_stream_event(R"({"type":"response.nope"} {})"); }),
            "trailing characters at line 1 column 26");
  EXPECT_EQ(outcome_of([] { read_openai_responses_stream_event(""); }), "EOF while parsing a value at line 1 column 0");
}

}  // namespace
}  // namespace velk::drune
