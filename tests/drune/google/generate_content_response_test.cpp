// Reading the reply of a Gemini or Vertex AI generateContent call: the
// reply, its candidates, their content and parts, ratings and finish
// reasons, and the token counts, in both spellings of the members.

#include <gtest/gtest.h>

#include <string>

#include "drune/google/generate_content_response.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::outcome_of;
using velk::testing::Place;
using velk::testing::surplus;

std::string gemini_candidate(std::string_view candidate) {
  return R"({"candidates":[)" + std::string(candidate) + "]}";
}

std::string gemini_parts(std::string_view parts) {
  return gemini_candidate(R"({"content":{"role":"model","parts":[)" + std::string(parts) + "]}}");
}

const std::string kGeminiPartUntagged = "data did not match any variant of untagged enum GooglePart";

constexpr const char* kGeminiDocumentedReply = R"({
  "candidates": [
    {
      "content": {
        "parts": [
          {"text": "Thinking it over.", "thought": true},
          {"text": "The sky is blue because of Rayleigh scattering.", "thoughtSignature": "CiQB0e2Kb"},
          {"functionCall": {"name": "get_weather", "args": {"unit": "c", "city": "Paris"}, "id": "c1"}}
        ],
        "role": "model"
      },
      "finishReason": "STOP",
      "index": 0,
      "safetyRatings": [{"category": "HARM_CATEGORY_HATE_SPEECH", "probability": "NEGLIGIBLE"}],
      "avgLogprobs": -0.25
    }
  ],
  "usageMetadata": {
    "promptTokenCount": 8,
    "candidatesTokenCount": 12,
    "totalTokenCount": 40,
    "thoughtsTokenCount": 20,
    "promptTokensDetails": [{"modality": "TEXT", "tokenCount": 8}]
  },
  "modelVersion": "gemini-2.5-flash",
  "responseId": "KbxpaOyVJvqm1MkP1M2n2Ag"
})";

TEST(GoogleGenerateContentResponse, DocumentedReplyReads) {
  const auto reply = read_gemini_response(kGeminiDocumentedReply);
  ASSERT_EQ(reply.candidates.size(), 1u);
  const auto& candidate = reply.candidates[0];
  EXPECT_EQ(candidate.finish_reason, GoogleFinishReason::Stop);
  EXPECT_EQ(candidate.index, 0u);
  EXPECT_EQ(candidate.avg_logprobs, -0.25);
  EXPECT_EQ(candidate.content.role, "model");
  ASSERT_EQ(candidate.content.parts.size(), 3u);
  EXPECT_EQ(std::get<GoogleThoughtPart>(candidate.content.parts[0]), (GoogleThoughtPart{true, "Thinking it over."}));
  EXPECT_EQ(std::get<GoogleTextPart>(candidate.content.parts[1]).text,
            "The sky is blue because of Rayleigh scattering.");
  EXPECT_EQ(std::get<GoogleFunctionCallPart>(candidate.content.parts[2]).function_call.args.dump(),
            R"({"unit":"c","city":"Paris"})");
  EXPECT_EQ(candidate.safety_ratings.at(0).blocked, std::nullopt);
  EXPECT_EQ(reply.usage_metadata, (GoogleUsageMetadata{.prompt_token_count = 8,
                                                       .candidates_token_count = 12,
                                                       .total_token_count = 40,
                                                       .cached_content_token_count = 0,
                                                       .thoughts_token_count = 20}));
  EXPECT_EQ(reply.model_version, "gemini-2.5-flash");
  EXPECT_EQ(reply.response_id, "KbxpaOyVJvqm1MkP1M2n2Ag");
}

TEST(GoogleGenerateContentResponse, Reply) {
  const std::string keys =
      "expected one of `candidates`, `usageMetadata`, `usage_metadata`, `modelVersion`, `model_version`, "
      "`promptFeedback`, `prompt_feedback`, `responseId`, `response_id`, `createTime`, `create_time`";
  expect_outcomes<GoogleGenerateContentResponse>(
      {
          {"{}", "read"},
          {R"({"usageMetadata":{"promptTokenCount":1},"modelVersion":"m"})", "read"},
          {R"({"extra":1})", "unknown field `extra`, " + keys},
          {R"({"error":{"code":400}})", "unknown field `error`, " + keys},
          {R"({"usageMetadata":{},"usage_metadata":{}})", "duplicate field `usage_metadata`"},
          {R"({"candidates":null})", "invalid type: null, expected a sequence"},
          {R"({"usageMetadata":null,"promptFeedback":null,"createTime":null})", "read"},
          {R"({"usageMetadata":{"promptTokenCount":3,"extra":[1]}})", "read"},
          {R"({"usageMetadata":{"totalTokenCount":null}})", "invalid type: null, expected u64"},
          {R"({"usageMetadata":{"promptTokenCount":3.0}})", "invalid type: floating point `3.0`, expected u64"},
          {R"({"usageMetadata":{"promptTokenCount":-1}})", "invalid value: integer `-1`, expected u64"},
          {R"({"usageMetadata":{"totalTokenCount":1,"total_token_count":1}})", "duplicate field `total_token_count`"},
          {R"([[],null,"m"])", "read"},
          {"[]", "read"},
          {.text = R"([[],null,null,null,null,null,1])",
           .outcome = surplus(Input::Parsed, 7, 6),
           .from_buffered = surplus(Input::Buffered, 7, 6),
           .from_text = surplus(Input::Text, 7, 6)},
          {R"("ok")", "invalid type: string \"ok\", expected struct GoogleGenerateContentResponse"},
      },
      {.place = Place::Dropped});

  const auto reply =
      read_gemini_response(R"({"promptFeedback":{"b":1,"a":[]},"usageMetadata":{"promptTokenCount":3}})");
  EXPECT_EQ(reply.prompt_feedback.value().dump(), R"({"b":1,"a":[]})");
  EXPECT_EQ(reply.usage_metadata, (GoogleUsageMetadata{.prompt_token_count = 3,
                                                       .candidates_token_count = 0,
                                                       .total_token_count = 0,
                                                       .cached_content_token_count = 0,
                                                       .thoughts_token_count = 0}));
}

TEST(GoogleGenerateContentResponse, Candidates) {
  const std::string reasons =
      "expected one of `STOP`, `MAX_TOKENS`, `SAFETY`, `RECITATION`, `LANGUAGE`, `OTHER`, `BLOCKLIST`, "
      "`PROHIBITED_CONTENT`, `SPII`, `MALFORMED_FUNCTION_CALL`, `FINISH_REASON_UNSPECIFIED`";
  expect_outcomes<GoogleGenerateContentResponse>(
      {
          {gemini_candidate("{}"), "read"},
          {gemini_candidate(R"({"finishReason":"STOP","index":0,"avgLogprobs":-1,"other":7})"), "read"},
          {gemini_candidate(R"({"finishReason":"stop"})"), "unknown variant `stop`, " + reasons},
          {gemini_candidate(R"({"finishReason":"IMAGE_SAFETY"})"), "unknown variant `IMAGE_SAFETY`, " + reasons},
          {gemini_candidate(R"({"finishReason":{"STOP":null}})"), "read"},
          {gemini_candidate(R"({"finishReason":null})"), "read"},
          {.text = gemini_candidate(R"({"finishReason":1})"),
           .outcome = "invalid type: integer `1`, expected string or map",
           .from_text = "expected value"},
          {gemini_candidate(R"({"finishReason":"STOP","finish_reason":"STOP"})"), "duplicate field `finish_reason`"},
          {gemini_candidate(R"({"content":null})"), "invalid type: null, expected struct GoogleAnswerContent"},
          {gemini_candidate(R"({"content":{"role":"model","parts":[],"x":1}})"),
           "unknown field `x`, expected `role` or `parts`"},
          {gemini_candidate(R"({"content":{"parts":null}})"), "invalid type: null, expected a sequence"},
          {gemini_candidate(R"({"content":["model"]})"), "read"},
          {gemini_candidate(R"({"safetyRatings":null})"), "invalid type: null, expected a sequence"},
          {gemini_candidate(R"({"safetyRatings":[{"category":"c"}]})"), "missing field `probability`"},
          {gemini_candidate(R"({"safetyRatings":[{"probability":"p"}]})"), "missing field `category`"},
          {gemini_candidate(
               R"({"safetyRatings":[{"category":"c","probability":"p","blocked":null,"probabilityScore":0.1}]})"),
           "read"},
          {gemini_candidate(R"({"safetyRatings":[["c"]]})"),
           "invalid length 1, expected struct GoogleSafetyRating with 3 elements"},
          {gemini_candidate(R"({"safetyRatings":[{"category":"c","probability":"p","blocked":"no"}]})"),
           "invalid type: string \"no\", expected a boolean"},
          {gemini_candidate(R"({"index":4294967296})"), "invalid value: integer `4294967296`, expected u32"},
          {gemini_candidate(R"({"index":1.0})"), "invalid type: floating point `1.0`, expected u32"},
          {gemini_candidate(R"({"avgLogprobs":"x"})"), "invalid type: string \"x\", expected f64"},
          {gemini_candidate(R"({"citationMetadata":null,"groundingMetadata":{}})"), "read"},
          {gemini_candidate(R"([{"parts":[]},"STOP",0,[],null,null,-0.5])"), "read"},
          {gemini_candidate("[]"), "read"},
          {gemini_candidate("5"), "invalid type: integer `5`, expected struct GoogleCandidate"},
      },
      {.place = Place::Dropped});

  const auto reply = read_gemini_response(gemini_candidate(R"({"avgLogprobs":3,"groundingMetadata":{}})"));
  EXPECT_EQ(reply.candidates.at(0).avg_logprobs, 3.0);
  EXPECT_EQ(reply.candidates.at(0).grounding_metadata, Json::object());
  EXPECT_EQ(reply.candidates.at(0).content, GoogleAnswerContent{});
}

TEST(GoogleGenerateContentResponse, Parts) {
  expect_outcomes<GoogleGenerateContentResponse>(
      {
          {gemini_parts(R"({"text":"a","thought":"yes"})"), "read"},
          {gemini_parts(R"({"thought":true})"), kGeminiPartUntagged},
          {gemini_parts(R"({"text":"a","inlineData":{"mimeType":"image/png","data":"AAAA"}})"), "read"},
          {gemini_parts(R"({"inlineData":["image/png","AAAA"]})"), "read"},
          {gemini_parts(R"({"inlineData":{"mimeType":"image/png","data":"AAAA","name":"x"}})"), kGeminiPartUntagged},
          {gemini_parts(R"({"functionCall":{"name":"f"}})"), kGeminiPartUntagged},
          {gemini_parts(R"({"functionCall":{"name":"f","args":null}})"), "read"},
          {gemini_parts(R"({"functionResponse":{"name":"f","response":{},"id":"c1"}})"), kGeminiPartUntagged},
          {gemini_parts(R"({"codeExecutionResult":{"outcome":"OUTCOME_OK"}})"), kGeminiPartUntagged},
          {gemini_parts(R"({"executableCode":{"language":"PYTHON","code":"x = 1"}})"), "read"},
          {gemini_parts(R"(["text"])"), kGeminiPartUntagged},
          {gemini_parts("{}"), kGeminiPartUntagged},
      },
      {.place = Place::Dropped});

  const auto reply = read_gemini_response(gemini_parts(R"({"text":"a","thought":false},{"text":"b","thought":null})"));
  const auto& parts = reply.candidates.at(0).content.parts;
  EXPECT_EQ(std::get<GoogleThoughtPart>(parts.at(0)), (GoogleThoughtPart{false, "a"}));
  EXPECT_EQ(std::get<GoogleTextPart>(parts.at(1)).text, "b");
}

TEST(GoogleGenerateContentResponse, ReaderTextsAndPlaces) {
  EXPECT_EQ(outcome_of([] { read_gemini_response("  "); }), "EOF while parsing a value at line 1 column 2");
  EXPECT_EQ(outcome_of([] { read_gemini_response("{} {}"); }), "trailing characters at line 1 column 4");
  EXPECT_EQ(outcome_of([] { read_gemini_response("{}\r\n"); }), "read");
}

// Written in snake_case only, and read back the same.
TEST(GoogleGenerateContentResponse, WritesSnakeCase) {
  const auto reply = read_gemini_response(kGeminiDocumentedReply);
  const std::string text = record::write_text(reply);
  EXPECT_EQ(text.find("Metadata"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("finish_reason":"STOP")"), std::string::npos) << text;
  EXPECT_EQ(read_gemini_response(text), reply);
}

}  // namespace
}  // namespace velk::drune
