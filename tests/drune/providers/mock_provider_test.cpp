// The offline mock provider: queued answers in order, the echo, the refused
// stream, and copies sharing one queue across threads.

#include "drune/providers/mock_provider.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "base/runtime/shared_runtime.hpp"
#include "drune/providers/provider_error.hpp"
#include "drune/providers/provider_registry.hpp"

namespace velk::drune {
namespace {

OpenAiChatMessage mock_message(std::string role, std::optional<OpenAiMessageContent> content) {
  OpenAiChatMessage message;
  message.role = std::move(role);
  message.content = std::move(content);
  return message;
}

OpenAiChatRequest mock_chat(std::vector<OpenAiChatMessage> messages) {
  OpenAiChatRequest request;
  request.model = "m";
  request.messages = std::move(messages);
  return request;
}

std::string mock_reply_text(const MockProvider& mock, ProviderRequest request) {
  const ProviderResponse answer = runtime::block_on(runtime::shared_runtime(), mock.call(std::move(request)));
  return response_text(answer).value();
}

TEST(MockProvider, ServesQueuedTextsInOrderThenEchoes) {
  MockProvider mock(ProviderName::custom("mock"));
  mock.push_text("first");
  mock.push_text("second");
  const auto request = mock_chat({mock_message("user", OpenAiMessageContent(std::string("ping")))});
  EXPECT_EQ(mock.remaining(), 2u);
  EXPECT_EQ(mock_reply_text(mock, request), "first");
  EXPECT_EQ(mock.remaining(), 1u);
  EXPECT_EQ(mock_reply_text(mock, request), "second");
  EXPECT_EQ(mock.remaining(), 0u);
  EXPECT_EQ(mock_reply_text(mock, request), "ping");
  EXPECT_EQ(mock.remaining(), 0u);
  EXPECT_EQ(mock.name(), ProviderName::custom("mock"));
}

TEST(MockProvider, EchoesTheLastUserMessage) {
  const auto parts = OpenAiMessageContent(std::vector<OpenAiContentPart>{
      OpenAiTextPart{"look "}, OpenAiImageUrlPart{OpenAiImageUrl{"https://x/i.png", std::nullopt}},
      OpenAiTextPart{"here"}});
  struct Case {
    std::string name;
    ProviderRequest request;
    std::string echo;
  };
  const Case cases[] = {
      {"text parts joined",
       mock_chat({mock_message("user", parts), mock_message("assistant", OpenAiMessageContent(std::string("no")))}),
       "look here"},
      {"last user message without content",
       mock_chat(
           {mock_message("user", OpenAiMessageContent(std::string("earlier"))), mock_message("user", std::nullopt)}),
       ""},
      {"role compared exactly", mock_chat({mock_message("User", OpenAiMessageContent(std::string("x")))}), ""},
      {"no messages", mock_chat({}), ""},
      {"another kind", AnthropicMessagesRequest{}, ""},
  };
  const MockProvider mock(ProviderName::custom("mock"));
  for (const Case& each : cases) EXPECT_EQ(mock_reply_text(mock, each.request), each.echo) << each.name;
}

TEST(MockProvider, AnswersWithAChatCompletionOfAFixedShape) {
  const ProviderResponse canned = canned_chat_completion("text");
  const auto& answer = std::get<OpenAiChatResponse>(canned);
  EXPECT_EQ(answer.id, "mock_response");
  EXPECT_EQ(answer.object, "chat.completion");
  EXPECT_EQ(answer.created, 0u);
  EXPECT_EQ(answer.model, "mock-model");
  ASSERT_EQ(answer.choices.size(), 1u);
  const OpenAiChatChoice& choice = answer.choices[0];
  EXPECT_EQ(choice.index, 0u);
  EXPECT_EQ(choice.finish_reason, "stop");
  EXPECT_FALSE(choice.logprobs);
  EXPECT_EQ(choice.message, mock_message("assistant", OpenAiMessageContent(std::string("text"))));
  EXPECT_EQ(answer.usage, OpenAiUsage{});
  EXPECT_FALSE(answer.system_fingerprint);
  EXPECT_FALSE(answer.service_tier);
}

TEST(MockProvider, StreamingIsRefused) {
  const MockProvider mock(ProviderName::custom("mock"));
  try {
    runtime::block_on(runtime::shared_runtime(), mock.stream(mock_chat({})));
    ADD_FAILURE() << "streamed";
  } catch (const ProviderError& error) {
    EXPECT_STREQ(error.what(), "mock rejected request: mock stream queue is empty");
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_400_BAD_REQUEST");
  }
}

TEST(MockProvider, CopiesOnManyThreadsServeEachAnswerOnce) {
  MockProvider mock(ProviderName::custom("mock"));
  constexpr int kAnswers = 400;
  for (int i = 0; i < kAnswers; ++i) mock.push_text(std::to_string(i));
  std::vector<std::vector<std::string>> served(4);
  std::vector<std::thread> threads;
  for (auto& mine : served) {
    threads.emplace_back([copy = mock, &mine] {
      for (int i = 0; i < kAnswers / 4; ++i) mine.push_back(mock_reply_text(copy, mock_chat({})));
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> distinct;
  for (const auto& mine : served) distinct.insert(mine.begin(), mine.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kAnswers));
  EXPECT_FALSE(distinct.contains(""));
  EXPECT_EQ(mock.remaining(), 0u);
}

}  // namespace
}  // namespace velk::drune
