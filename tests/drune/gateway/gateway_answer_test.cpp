// Decoding successful gateway answers: each dialect's native answer record,
// read whole; anything else is the one fixed decode failure.

#include "drune/gateway/gateway_answer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "drune/providers/provider_error.hpp"

namespace velk::drune {
namespace {

constexpr std::string_view kAnswerChat =
    R"({"id":"chatcmpl-1","object":"chat.completion","created":1700000000,"model":"team-a/gpt-4.1",)"
    R"("choices":[{"index":0,"message":{"role":"assistant","content":"echo: hi"},"finish_reason":"stop"}],)"
    R"("usage":{"prompt_tokens":3,"completion_tokens":2,"total_tokens":5}})";
constexpr std::string_view kAnswerResponses =
    R"({"id":"resp_1","object":"response","created_at":1700000000,"model":"team-a/gpt-5","status":"completed",)"
    R"("output":[{"type":"message","id":"msg_1","role":"assistant","status":"completed",)"
    R"("content":[{"type":"output_text","text":"echo: hi","annotations":[]}]}],)"
    R"("usage":{"input_tokens":3,"output_tokens":2,"total_tokens":5}})";
constexpr std::string_view kAnswerAnthropic =
    R"({"id":"msg_1","type":"message","role":"assistant","model":"team-a/claude",)"
    R"("content":[{"type":"text","text":"echo: hi"}],"stop_reason":"end_turn","stop_sequence":null,)"
    R"("usage":{"input_tokens":3,"output_tokens":2}})";
constexpr std::string_view kAnswerGoogle =
    R"({"candidates":[{"content":{"role":"model","parts":[{"text":"echo: hi"}]},"finishReason":"STOP","index":0}],)"
    R"("usageMetadata":{"promptTokenCount":3,"candidatesTokenCount":2,"totalTokenCount":5},"modelVersion":"team-a/gemini"})";
constexpr std::string_view kAnswerKuv =
    R"({"model":"team-a/judge","answers":{"q2":{"type":"noul","noul":1},"q1":{"choice":"yes","type":"choice",)"
    R"("confidence":0.9,"probabilities":{"yes":0.9,"no":0.1}}},"usage":{"input_tokens":3,"output_tokens":2}})";

const GatewayDialect kAllDialects[] = {GatewayDialect::OpenAiChat, GatewayDialect::OpenAiResponses,
                                       GatewayDialect::AnthropicMessages, GatewayDialect::GoogleGenerateContent,
                                       GatewayDialect::KuvSystemOne};

// The failure decoding threw, or a test failure.
ProviderError answer_failure(GatewayDialect dialect, std::string_view body) {
  try {
    decode_gateway_answer(dialect, body);
  } catch (const ProviderError& error) {
    return error;
  }
  ADD_FAILURE() << "decoded: " << body;
  return ProviderError(ProviderError::Timeout{"none"});
}

void expect_not_native(GatewayDialect dialect, std::string_view body) {
  const ProviderError error = answer_failure(dialect, body);
  EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::Decode{
                                 "velk_gateway", "Velk gateway answer is not the dialect's native response"}))
      << body;
}

TEST(GatewayAnswer, EachDialectReadsItsNativeRecord) {
  const ProviderResponse chat = decode_gateway_answer(GatewayDialect::OpenAiChat, kAnswerChat);
  ASSERT_TRUE(std::holds_alternative<OpenAiChatResponse>(chat));
  const auto& completion = std::get<OpenAiChatResponse>(chat);
  EXPECT_EQ(completion.model, "team-a/gpt-4.1");
  ASSERT_EQ(completion.choices.size(), 1U);
  EXPECT_EQ(completion.choices[0].message.content, OpenAiMessageContent(std::string("echo: hi")));
  EXPECT_EQ(completion.usage->total_tokens, 5U);

  const ProviderResponse responses = decode_gateway_answer(GatewayDialect::OpenAiResponses, kAnswerResponses);
  ASSERT_TRUE(std::holds_alternative<OpenAiResponsesResponse>(responses));
  EXPECT_EQ(std::get<OpenAiResponsesResponse>(responses).status, "completed");
  EXPECT_EQ(std::get<OpenAiResponsesResponse>(responses).output.size(), 1U);

  const ProviderResponse anthropic = decode_gateway_answer(GatewayDialect::AnthropicMessages, kAnswerAnthropic);
  ASSERT_TRUE(std::holds_alternative<AnthropicMessagesResponse>(anthropic));
  const auto& message = std::get<AnthropicMessagesResponse>(anthropic);
  EXPECT_EQ(message.stop_reason, AnthropicStopReason::EndTurn);
  ASSERT_EQ(message.content.size(), 1U);
  EXPECT_EQ(std::get<AnthropicTextBlock>(message.content[0]).text, "echo: hi");

  const ProviderResponse google = decode_gateway_answer(GatewayDialect::GoogleGenerateContent, kAnswerGoogle);
  ASSERT_TRUE(std::holds_alternative<GoogleGenerateContentResponse>(google));
  EXPECT_EQ(std::get<GoogleGenerateContentResponse>(google).model_version, "team-a/gemini");
  EXPECT_EQ(std::get<GoogleGenerateContentResponse>(google).candidates.size(), 1U);

  const ProviderResponse kuv = decode_gateway_answer(GatewayDialect::KuvSystemOne, kAnswerKuv);
  ASSERT_TRUE(std::holds_alternative<KuvResponse>(kuv));
  const auto& answers = std::get<KuvResponse>(kuv).answers;
  ASSERT_EQ(answers.size(), 2U);
  EXPECT_EQ(answers.begin()->first, "q1");
  EXPECT_EQ(std::get<KuvChoiceAnswer>(answers.at("q1")).choice, "yes");
  EXPECT_EQ(std::get<KuvNoulAnswer>(answers.at("q2")).noul, 1.0);
}

TEST(GatewayAnswer, FormIsCheckedContentIsNot) {
  // Any object text, an empty choice list, a model other than the request's,
  // and members the record does not name (dropped).
  const ProviderResponse chat = decode_gateway_answer(
      GatewayDialect::OpenAiChat,
      R"({"id":"","object":"anything at all","created":0,"model":"other","choices":[],"x":{"y":[1]}})");
  EXPECT_TRUE(std::get<OpenAiChatResponse>(chat).choices.empty());
  EXPECT_EQ(std::get<OpenAiChatResponse>(chat).object, "anything at all");
  // Any status text, an incomplete answer's included.
  const ProviderResponse responses = decode_gateway_answer(
      GatewayDialect::OpenAiResponses,
      R"({"id":"r","object":"response","created_at":1,"model":"m","status":"incomplete","output":[]})");
  EXPECT_EQ(std::get<OpenAiResponsesResponse>(responses).status, "incomplete");
  // Every member of the Google answer is optional.
  const ProviderResponse google = decode_gateway_answer(GatewayDialect::GoogleGenerateContent, "{}");
  EXPECT_EQ(std::get<GoogleGenerateContentResponse>(google), GoogleGenerateContentResponse{});
  // The array form: the record's member values in declaration order.
  const ProviderResponse kuv = decode_gateway_answer(GatewayDialect::KuvSystemOne, R"(["judge",{}])");
  EXPECT_EQ(std::get<KuvResponse>(kuv), (KuvResponse{"judge", {}, std::nullopt}));
}

TEST(GatewayAnswer, WhitespaceAroundTheRecordOnly) {
  const std::string padded = " \t\r\n" + std::string(kAnswerChat) + "\n \r\t";
  EXPECT_TRUE(std::holds_alternative<OpenAiChatResponse>(decode_gateway_answer(GatewayDialect::OpenAiChat, padded)));
  for (const std::string& trailing : {std::string("x"), std::string(kAnswerChat), std::string(" {}"), std::string(","),
                                      std::string("\f"), std::string(1, '\0')}) {
    expect_not_native(GatewayDialect::OpenAiChat, std::string(kAnswerChat) + trailing);
  }
  expect_not_native(GatewayDialect::OpenAiChat, "\f" + std::string(kAnswerChat));
}

TEST(GatewayAnswer, EveryFailureIsTheSameDecodeError) {
  const std::string cut(kAnswerAnthropic.substr(0, kAnswerAnthropic.size() - 3));
  for (const GatewayDialect dialect : kAllDialects) {
    SCOPED_TRACE(static_cast<int>(dialect));
    for (const std::string_view body :
         {std::string_view(""), std::string_view(" \n\t\r"), std::string_view("null"), std::string_view("\"text\""),
          std::string_view("42"), std::string_view("true"), std::string_view("not json"),
          std::string_view("{\"model\":"), std::string_view(cut),
          std::string_view(R"({"error":{"message":"m","type":"t"}})")}) {
      expect_not_native(dialect, body);
    }
  }
  // An empty object lacks the required members of every record but Google's.
  for (const GatewayDialect dialect : {GatewayDialect::OpenAiChat, GatewayDialect::OpenAiResponses,
                                       GatewayDialect::AnthropicMessages, GatewayDialect::KuvSystemOne}) {
    expect_not_native(dialect, "{}");
  }
}

TEST(GatewayAnswer, AnswersOfAnotherDialectFail) {
  const std::pair<GatewayDialect, std::string_view> natives[] = {
      {GatewayDialect::OpenAiChat, kAnswerChat},
      {GatewayDialect::OpenAiResponses, kAnswerResponses},
      {GatewayDialect::AnthropicMessages, kAnswerAnthropic},
      {GatewayDialect::GoogleGenerateContent, kAnswerGoogle},
      {GatewayDialect::KuvSystemOne, kAnswerKuv},
  };
  for (const auto& [dialect, body] : natives) {
    EXPECT_NO_THROW(decode_gateway_answer(dialect, body));
    for (const GatewayDialect other : kAllDialects) {
      if (other != dialect) expect_not_native(other, body);
    }
  }
}

TEST(GatewayAnswer, RecordRulesFailTheWholeAnswer) {
  const std::pair<GatewayDialect, std::string_view> broken[] = {
      // A Google answer refuses members it does not list, even harmless ones.
      {GatewayDialect::GoogleGenerateContent, R"({"candidates":[],"note":"hi"})"},
      // A member given twice, snake_case and camelCase spelling included.
      {GatewayDialect::GoogleGenerateContent, R"({"model_version":"a","modelVersion":"b"})"},
      {GatewayDialect::OpenAiChat, R"({"id":"a","id":"b","object":"o","created":1,"model":"m","choices":[]})"},
      // A count that is negative, written with a fraction, or a text.
      {GatewayDialect::OpenAiChat, R"({"id":"a","object":"o","created":-1,"model":"m","choices":[]})"},
      {GatewayDialect::OpenAiChat, R"({"id":"a","object":"o","created":1.0,"model":"m","choices":[]})"},
      {GatewayDialect::KuvSystemOne, R"({"model":"m","answers":{},"usage":{"input_tokens":"1","output_tokens":2}})"},
      // A stop reason outside the list, an answer kind outside the list.
      {GatewayDialect::AnthropicMessages,
       R"({"id":"m","type":"message","role":"assistant","model":"m","content":[],"stop_reason":"bored","usage":{"input_tokens":1,"output_tokens":1}})"},
      {GatewayDialect::KuvSystemOne, R"({"model":"m","answers":{"q":{"type":"Choice"}}})"},
      // A kept text that is not UTF-8.
      {GatewayDialect::OpenAiChat, "{\"id\":\"\xFF\",\"object\":\"o\",\"created\":1,\"model\":\"m\",\"choices\":[]}"},
  };
  for (const auto& [dialect, body] : broken) expect_not_native(dialect, body);
  // A text inside a skipped member is not looked at.
  EXPECT_NO_THROW(decode_gateway_answer(
      GatewayDialect::OpenAiChat,
      "{\"id\":\"a\",\"object\":\"o\",\"created\":1,\"model\":\"m\",\"choices\":[],\"x\":\"\xFF\"}"));
}

// A chat completion whose first choice's log probabilities hold one value
// nested so that the whole answer is `levels` deep.
std::string answer_nested_to(int levels) {
  // The answer object, choices, the choice, logprobs, its content list: five
  // levels before the held value.
  const int held = levels - 5;
  return R"({"id":"a","object":"o","created":1,"model":"m","choices":[{"index":0,"message":{"role":"assistant"},)"
         R"("logprobs":{"content":[)" +
         std::string(static_cast<std::size_t>(held), '[') + std::string(static_cast<std::size_t>(held), ']') +
         R"(],"refusal":[]}}]})";
}

TEST(GatewayAnswer, NestingDepthLimit) {
  EXPECT_NO_THROW(decode_gateway_answer(GatewayDialect::OpenAiChat, answer_nested_to(127)));
  expect_not_native(GatewayDialect::OpenAiChat, answer_nested_to(128));
}

TEST(GatewayAnswer, FailureTextCarriesNothingOfTheBody) {
  const ProviderError error = answer_failure(GatewayDialect::KuvSystemOne, R"({"model":"secret-model","answers":7})");
  EXPECT_STREQ(error.what(),
               "velk_gateway response decode failed: Velk gateway answer is not the dialect's native response");
  EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_502_DECODE");
  EXPECT_EQ(kGatewayAnswerNotNative.size(), 56U);
}

}  // namespace
}  // namespace velk::drune
