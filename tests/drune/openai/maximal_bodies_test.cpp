// The maximal chat and Responses bodies: golden compact text, the three front
// ends, and write -> read -> equal record.

#include <gtest/gtest.h>

#include "drune/openai/chat_request.hpp"
#include "drune/openai/responses_request.hpp"
#include "openai_fixtures.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::Input;
using velk::testing::name_of;
using velk::testing::read_as;

template <typename T>
void expect_golden_through_every_front_end(std::string_view golden) {
  const T from_text = read_as<T>(Input::Text, golden);
  EXPECT_EQ(record::write_text(from_text), golden);
  for (const auto input : {Input::Parsed, Input::Buffered}) {
    const T read = read_as<T>(input, golden);
    EXPECT_EQ(read, from_text) << name_of(input);
    EXPECT_EQ(record::write_text(read), golden) << name_of(input);
  }
  // Written as a value and read back from it, and from the indented text.
  EXPECT_EQ(record::read_from_value<T>(record::write_value(from_text)), from_text);
  EXPECT_EQ(record::read_from_text<T>(record::write_indented_text(from_text)), from_text);
}

TEST(OpenAiMaximalBodies, ChatBodyKeepsItsBytesThroughEveryFrontEnd) {
  expect_golden_through_every_front_end<OpenAiChatRequest>(testing::kMaximalChatBody);
}

TEST(OpenAiMaximalBodies, ResponsesBodyKeepsItsBytesThroughEveryFrontEnd) {
  expect_golden_through_every_front_end<OpenAiResponsesRequest>(testing::kMaximalResponsesBody);
}

TEST(OpenAiMaximalBodies, NamedOperationsAgreeWithTheRecordForms) {
  const Json chat = Json::parse(testing::kMaximalChatBody);
  const auto request = read_openai_chat_request_value(chat);
  std::string text = "prefix:";
  write_openai_chat_request_text(request, text);
  EXPECT_EQ(text, "prefix:" + std::string(testing::kMaximalChatBody));
  EXPECT_EQ(write_openai_chat_request_value(request), record::write_value(request));

  const Json responses = Json::parse(testing::kMaximalResponsesBody);
  const auto body = read_openai_responses_request_value(responses);
  std::string written;
  write_openai_responses_request_text(body, written);
  EXPECT_EQ(written, testing::kMaximalResponsesBody);
  EXPECT_EQ(write_openai_responses_request_value(body), record::write_value(body));
}

// The records hold what the text says, down to the kinds of the values.
TEST(OpenAiMaximalBodies, ChatRecordHoldsTheTypedValues) {
  const auto request = read_openai_chat_request_value(Json::parse(testing::kMaximalChatBody));
  ASSERT_EQ(request.messages.size(), 5u);
  const auto& user = request.messages[1];
  const auto& parts = std::get<std::vector<OpenAiContentPart>>(*user.content);
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_EQ(std::get<OpenAiImageUrlPart>(parts[1]).image_url.detail, "low");
  EXPECT_EQ(std::get<OpenAiImageUrlPart>(parts[2]).image_url.detail, std::nullopt);
  EXPECT_EQ(std::get<OpenAiFileContentPart>(parts[5]).file, OpenAiFilePart{});
  EXPECT_EQ(request.messages[2].annotations.at(0).url_citation.end_index, 4294967295u);
  EXPECT_EQ(request.messages[2].audio->expires_at, 18446744073709551615u);
  EXPECT_EQ(request.messages[4].tool_calls, std::vector<OpenAiToolCall>{});
  EXPECT_EQ(request.settings.temperature, 0.7f);
  EXPECT_EQ(request.settings.frequency_penalty, 1e-7f);
  EXPECT_EQ(request.settings.seed, INT64_MIN);
  EXPECT_EQ(request.settings.reasoning_effort, OpenAiReasoningEffort::XHigh);
  EXPECT_EQ(std::get<OpenAiCustomVoice>(request.settings.audio->voice).id, "voice-1");
  EXPECT_EQ(request.settings.extra, Json::parse(R"({"my_flag":1,"nested":{"x":[1,2.5,-3]},"nothing":null})"));
  EXPECT_TRUE(request.settings.extra["my_flag"].is_number_unsigned());
  EXPECT_TRUE(request.settings.extra["nested"]["x"][1].is_number_float());
}

TEST(OpenAiMaximalBodies, ResponsesRecordHoldsTheTypedValues) {
  const auto request = read_openai_responses_request_value(Json::parse(testing::kMaximalResponsesBody));
  const auto& items = std::get<std::vector<OpenAiResponseItem>>(request.input);
  ASSERT_EQ(items.size(), 10u);
  const auto& first = std::get<OpenAiMessageItem>(items[0]);
  EXPECT_EQ(std::get<OpenAiInputImagePart>(first.content[1]).detail, std::nullopt);
  EXPECT_EQ(std::get<OpenAiReasoningItem>(items[6]), OpenAiReasoningItem{});
  EXPECT_EQ(std::get<OpenAiInputImageItem>(items[8]).detail, std::nullopt);
  const auto& tools = *request.tools;
  EXPECT_EQ(std::get<OpenAiMcpTool>(tools[5]).allowed_tools, std::nullopt);
  EXPECT_EQ(std::get<OpenAiResponsesMcpToolChoice>(*request.tool_choice).name, std::nullopt);
  EXPECT_EQ(request.settings.reasoning->generate_summary, OpenAiReasoningSummary::Detailed);
  EXPECT_EQ(request.settings.extra, Json::parse(R"({"service_tier":"auto","truncation":{"x":null}})"));
}

}  // namespace
}  // namespace velk::drune
