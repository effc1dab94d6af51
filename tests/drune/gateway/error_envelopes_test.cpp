// Reading the error bodies of failed gateway answers: a body that breaks any
// rule is no envelope at all.

#include <gtest/gtest.h>

#include <string>

#include "drune/gateway/error_envelopes.hpp"

namespace velk::drune {
namespace {

TEST(GatewayErrorEnvelopes, OpenAi) {
  const auto read = [](std::string_view body) { return read_error_envelope<OpenAiErrorEnvelope>(body); };
  const auto envelope = read(
      R"({"error":{"message":"Rate limit reached","type":"requests","param":null,"code":"VELK_GATEWAY_429_RATE_LIMIT","x":{}},"other":[1]})");
  ASSERT_TRUE(envelope.has_value());
  EXPECT_EQ(envelope->error,
            (OpenAiError{"Rate limit reached", "requests", std::nullopt, "VELK_GATEWAY_429_RATE_LIMIT"}));
  EXPECT_EQ(read(R"({"error":{"message":"m","type":"t"}})")->error,
            (OpenAiError{"m", "t", std::nullopt, std::nullopt}));
  EXPECT_EQ(read(R"([["m","t",null,null]])")->error, (OpenAiError{"m", "t", std::nullopt, std::nullopt}));
  EXPECT_TRUE(read("\n\n"
                   R"({"error":{"message":"m","type":"t"}})"
                   "\r\n")
                  .has_value());
  for (const char* body : {
           R"({"error":{"message":"m"}})",
           R"({"error":{"message":"m","type":"t","code":429}})",
           R"({"error":{"message":null,"type":"t"}})",
           R"({"error":{"message":"m","type":"t","code":"a","code":"b"}})",
           R"([["m","t",null]])",
           R"({"error":{"message":"m","type":"t"}} {})",
           R"({"error":{"message":"m","type":"t"}} x)",
           R"({})",
           "",
           "  ",
           "upstream connect error",
           "null",
       }) {
    EXPECT_EQ(read(body), std::nullopt) << body;
  }
}

TEST(GatewayErrorEnvelopes, Anthropic) {
  const auto read = [](std::string_view body) { return read_error_envelope<AnthropicErrorEnvelope>(body); };
  const auto envelope =
      read(R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"},"request_id":"req_1"})");
  ASSERT_TRUE(envelope.has_value());
  EXPECT_EQ(envelope->error, (AnthropicError{"overloaded_error", "Overloaded", std::nullopt}));
  EXPECT_EQ(read(R"({"type":"anything","error":{"type":"t","message":"m","code":null}})")->kind, "anything");
  EXPECT_EQ(read(R"(["error",{"type":"t","message":"m","code":"C"}])")->error.code, "C");
  EXPECT_EQ(read(R"({"error":{"type":"t","message":"m"}})"), std::nullopt);
  EXPECT_EQ(read(R"({"type":"error","error":{"type":"t"}})"), std::nullopt);
}

TEST(GatewayErrorEnvelopes, Google) {
  const auto read = [](std::string_view body) { return read_error_envelope<GoogleErrorEnvelope>(body); };
  const auto envelope = read(R"({
    "error": {
      "code": 400,
      "message": "API key not valid. Please pass a valid API key.",
      "status": "INVALID_ARGUMENT",
      "details": [
        {"@type": "type.googleapis.com/google.rpc.ErrorInfo", "reason": "API_KEY_INVALID",
         "domain": "googleapis.com", "metadata": {"service": "generativelanguage.googleapis.com"}}
      ]
    }
  })");
  ASSERT_TRUE(envelope.has_value());
  EXPECT_EQ(envelope->error.code, 400);
  EXPECT_EQ(envelope->error.details.at(0),
            (GoogleErrorInfo{"type.googleapis.com/google.rpc.ErrorInfo", "API_KEY_INVALID", "googleapis.com"}));
  EXPECT_TRUE(read(R"({"error":{"code":65535,"message":"m","status":"s","details":[]}})").has_value());
  for (const char* body : {
           R"({"error":{"code":400,"message":"m","status":"s"}})",
           R"({"error":{"code":400,"message":"m","status":"s","details":null}})",
           R"({"error":{"code":400.0,"message":"m","status":"s","details":[]}})",
           R"({"error":{"code":-1,"message":"m","status":"s","details":[]}})",
           R"({"error":{"code":70000,"message":"m","status":"s","details":[]}})",
           R"({"error":{"code":400,"message":"m","status":"s","details":[{"@type":"t","reason":"r"}]}})",
       }) {
    EXPECT_EQ(read(body), std::nullopt) << body;
  }
}

}  // namespace
}  // namespace velk::drune
