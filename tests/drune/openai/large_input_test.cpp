// Long conversations: 30,000 turns read through every front end and
// written back unchanged.

#include <gtest/gtest.h>

#include <string>

#include "drune/openai/chat_request.hpp"
#include "drune/openai/responses_request.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::Input;
using velk::testing::name_of;
using velk::testing::read_as;

constexpr std::size_t kTurns = 30000;

std::string chat_body() {
  std::string text = R"({"model":"m","messages":[)";
  for (std::size_t i = 0; i < kTurns; ++i) {
    if (i != 0) text += ',';
    text += i % 2 == 0
                ? R"({"role":"user","content":"question )" + std::to_string(i) + R"("})"
                : R"({"role":"assistant","content":[{"type":"text","text":"answer )" + std::to_string(i) + R"("}]})";
  }
  return text + "]}";
}

std::string responses_body() {
  std::string text = R"({"model":"m","input":[)";
  for (std::size_t i = 0; i < kTurns; ++i) {
    if (i != 0) text += ',';
    text += R"({"type":"function_call_output","call_id":"c)" + std::to_string(i) + R"(","output":"r"})";
  }
  return text + "]}";
}

template <typename T>
void expect_read_and_written_back(const std::string& text) {
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    const T request = read_as<T>(input, text);
    EXPECT_EQ(record::write_text(request), text) << name_of(input);
  }
}

TEST(OpenAiLargeInput, ThirtyThousandChatTurns) {
  const auto text = chat_body();
  expect_read_and_written_back<OpenAiChatRequest>(text);
  EXPECT_EQ(read_openai_chat_request_value(Json::parse(text)).messages.size(), kTurns);
}

TEST(OpenAiLargeInput, ThirtyThousandResponsesItems) {
  const auto text = responses_body();
  expect_read_and_written_back<OpenAiResponsesRequest>(text);
  const auto request = read_openai_responses_request_value(Json::parse(text));
  EXPECT_EQ(std::get<std::vector<OpenAiResponseItem>>(request.input).size(), kTurns);
}

}  // namespace
}  // namespace velk::drune
