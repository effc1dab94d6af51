#include "drune/envelope/provider_request.hpp"

#include <gtest/gtest.h>

#include <string>

#include "drune/envelope/json_oracle.hpp"
#include "drune/google/gemini_fixtures.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::Input;
using velk::testing::kInputs;
using velk::testing::message_of;
using velk::testing::name_of;
using velk::testing::read_as;

// One body per kind, in declaration order, each in the form its writer gives.
const std::pair<std::string, std::string> kBodies[] = {
    {"open_ai_chat_completion", R"({"model":"gpt","messages":[]})"},
    {"open_ai_responses", R"({"model":"gpt","input":"hi"})"},
    {"open_ai_embeddings", R"({"model":"e","input":["a","b"],"dimensions":3})"},
    {"anthropic_message", R"({"model":"claude","messages":[],"max_tokens":5})"},
    {"gemini_generate_content", std::string(fixtures::kMaximalGeminiBody)},
    {"google_batch_embed", R"({"requests":[{"model":"m","content":{"parts":[{"text":"a"}]}}]})"},
    {"vertex_predict", R"({"instances":[{"content":"a"}],"parameters":{}})"},
    {"kuv_system_one", R"({"model":"k","state":"s","questions":{}})"},
    {"raw_v1", R"({"provider":"my-gateway","body":{"z":[1,2.0],"a":null}})"},
};

TEST(ProviderRequestTest, EveryKindReadsInEveryFormAndWritesProviderFirst) {
  std::vector<std::string> written;
  std::vector<std::pair<std::string, Json>> both_forms;
  std::size_t position = 0;
  for (const auto& [kind, body] : kBodies) {
    SCOPED_TRACE(kind);
    const std::string envelope = R"({"provider":")" + kind + R"(","body":)" + body + "}";
    const auto expected = read_as<ProviderRequest>(Input::Parsed, envelope);
    EXPECT_EQ(expected.index(), position++);
    EXPECT_EQ(expected.kind_name(), kind);
    const std::string forms[] = {
        envelope,
        R"({"note":1,"body":)" + body + R"(,"x":[],"provider":")" + kind + R"(","y":{}})",
        R"({"provider":{")" + kind + R"(":null},"body":)" + body + "}",
        R"([")" + kind + R"(",)" + body + "]",
    };
    for (const auto& form : forms) {
      for (const auto input : kInputs) {
        SCOPED_TRACE(form + " from " + name_of(input));
        EXPECT_EQ(read_as<ProviderRequest>(input, form), expected);
      }
    }
    std::string text = "<";
    write_provider_request_text(expected, text);
    EXPECT_EQ(text, "<" + envelope);
    // The value form matches the text up to widened floats, which Python
    // judges below.
    EXPECT_EQ(provider_request_from_json_value(provider_request_to_json_value(expected)), expected);
    written.push_back(envelope);
    both_forms.emplace_back(record::write_text(expected), provider_request_to_json_value(expected));
  }
  EXPECT_EQ(testing::python_rewrites_identically(written), std::vector<std::string>(written.size(), "ok"));
  EXPECT_EQ(testing::python_sees_same_document(both_forms), std::vector<std::string>(written.size(), "ok"));
}

TEST(ProviderRequestTest, RawRequestKeepsItsBodyAndProviderFirstAtBothLevels) {
  const auto request = provider_request_from_json_value(
      Json::parse(R"({"body":{"body":[1,2],"extra":true,"provider":"openai"},"provider":"raw_v1"})"));
  const auto& raw = std::get<RawV1>(request);
  EXPECT_EQ(raw.provider, (ProviderName{ProviderName::Kind::OpenAi, {}}));
  EXPECT_EQ(raw.body, Json::parse("[1,2]"));
  EXPECT_EQ(provider_request_to_json_value(request).dump(),
            R"({"provider":"raw_v1","body":{"provider":"openai","body":[1,2]}})");

  const ProviderRequest kuv_null = RawV1{ProviderName{ProviderName::Kind::Kuv, {}}, Json()};
  EXPECT_EQ(record::write_text(kuv_null), R"({"provider":"raw_v1","body":{"provider":"kuv","body":null}})");
  const ProviderRequest custom = RawV1{ProviderName::custom("Team-X"), Json::parse("[1,1.0]")};
  EXPECT_EQ(record::write_text(custom), R"({"provider":"raw_v1","body":{"provider":"Team-X","body":[1,1.0]}})");
}

TEST(ProviderRequestTest, ExpectationIsAppended) {
  std::string out = "expected ";
  write_provider_request_expectation(out);
  EXPECT_EQ(out, "expected adjacently tagged enum ProviderRequest");
}

// Envelopes read from a JSON value and the message of their first failure.
TEST(ProviderRequestTest, RefusalsFollowTheOrderOfVisiting) {
  const std::string nine =
      "one of `open_ai_chat_completion`, `open_ai_responses`, `open_ai_embeddings`, `anthropic_message`, "
      "`gemini_generate_content`, `google_batch_embed`, `vertex_predict`, `kuv_system_one`, `raw_v1`";
  const std::string lowercase = "provider `OpenAI` must be a built-in or a lowercase registered name";
  const std::string gateway = "provider `gemini` is the gateway's built-in id; a Gemini Prompt names provider `google`";
  struct Case {
    const char* json;
    std::string message;
  };
  const Case cases[] = {
      {R"({})", "missing field `provider`"},
      {R"({"body":{}})", "missing field `provider`"},
      {R"({"provider":"vertex_predict"})", "missing field `body`"},
      {R"({"provider":"raw_v1","note":1})", "missing field `body`"},
      {R"({"provider":"gemini","body":{}})", "unknown variant `gemini`, expected " + nine},
      {R"({"body":{},"provider":"gemini"})", "unknown variant `gemini`, expected " + nine},
      {R"({"provider":{"gemini":1},"body":{}})", "unknown variant `gemini`, expected " + nine},
      {R"({"provider":3,"body":{}})", "invalid type: integer `3`, expected string or map"},
      {R"({"provider":null,"body":{}})", "invalid type: null, expected string or map"},
      {R"({"provider":[],"body":{}})", "invalid type: sequence, expected string or map"},
      {R"({"provider":{},"body":{}})", "invalid value: map, expected map with a single key"},
      {R"({"provider":{"raw_v1":null,"kuv_system_one":null},"body":{}})",
       "invalid value: map, expected map with a single key"},
      {R"({"provider":{"raw_v1":1},"body":{}})", "invalid type: integer `1`, expected unit"},
      {R"({"provider":{"raw_v1":{}},"body":{}})", "invalid type: map, expected unit"},
      {R"([])", "invalid length 0, expected adjacently tagged enum ProviderRequest"},
      {R"(["raw_v1"])", "invalid length 1, expected adjacently tagged enum ProviderRequest"},
      {R"(["raw_v1",{"provider":"openai","body":null},7])", "invalid length 3, expected fewer elements in array"},
      {R"(["raw_v1",{"provider":"openai"},7])", "missing field `body`"},
      {R"([{"raw_v1":null},{}])", "invalid type: map, expected variant identifier"},
      {R"([3,{}])", "invalid type: integer `3`, expected variant identifier"},
      {R"(["gemini",{}])", "unknown variant `gemini`, expected " + nine},
      {R"("raw_v1")", "invalid type: string \"raw_v1\", expected adjacently tagged enum ProviderRequest"},
      {R"(5)", "invalid type: integer `5`, expected adjacently tagged enum ProviderRequest"},
      {R"(true)", "invalid type: boolean `true`, expected adjacently tagged enum ProviderRequest"},
      {R"(null)", "invalid type: null, expected adjacently tagged enum ProviderRequest"},
      {R"({"provider":"raw_v1","body":["openai",{}]})",
       "invalid type: sequence, expected struct variant ProviderRequest::RawV1"},
      {R"({"provider":"raw_v1","body":null})", "invalid type: null, expected struct variant ProviderRequest::RawV1"},
      {R"({"provider":"raw_v1","body":{"provider":"OpenAI","body":1}})", lowercase},
      {R"({"provider":"raw_v1","body":{"provider":"gemini","body":1}})", gateway},
      {R"({"provider":"raw_v1","body":{"provider":7,"body":1}})", "invalid type: integer `7`, expected a string"},
      {R"({"provider":"raw_v1","body":{"provider":"openai"}})", "missing field `body`"},
      {R"({"provider":"raw_v1","body":{"body":1}})", "missing field `provider`"},
      {R"({"provider":"raw_v1","body":{"provider":"openai","body":1,"x":2}})", "read"},
      {R"({"provider":"gemini_generate_content","body":[]})",
       "invalid type: sequence, expected struct GoogleGenerateContentRequest"},
      {R"({"provider":"vertex_predict","body":null})", "invalid type: null, expected struct VertexPredictRequest"},
      {R"({"provider":"open_ai_embeddings","body":"x"})",
       "invalid type: string \"x\", expected struct OpenAiEmbeddingsRequest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(message_of<ProviderRequest>(Input::Parsed, c.json), c.message);
  }
}

// Repeated members reach the reader only from text, where they stay two.
TEST(ProviderRequestTest, RepeatedMembersFailAfterWhatCameBefore) {
  struct Case {
    const char* json;
    std::string message;
  };
  const Case cases[] = {
      {R"({"provider":"open_ai_chat_completion","provider":"raw_v1","body":{}})", "duplicate field `provider`"},
      {R"({"body":{},"body":{},"provider":"raw_v1"})", "duplicate field `body`"},
      {R"({"provider":"raw_v1","body":{"provider":"openai","body":1},"body":2})", "duplicate field `body`"},
      {R"({"body":{"provider":"openai","body":1},"provider":"raw_v1","provider":"raw_v1"})",
       "duplicate field `provider`"},
      {R"({"provider":"raw_v1","body":{"body":1},"body":2})", "missing field `provider`"},
      {R"({"provider":"raw_v1","body":{"provider":"openai","body":1,"body":2}})", "duplicate field `body`"},
  };
  for (const auto& c : cases) {
    for (const auto input : {Input::Text, Input::Buffered}) {
      SCOPED_TRACE(std::string(c.json) + " from " + name_of(input));
      EXPECT_EQ(message_of<ProviderRequest>(input, c.json), c.message);
    }
  }
}

TEST(ProviderRequestTest, SurplusInABodyIsToldByWhereTheBodyWasHeld) {
  const auto kuv_first = Json::parse(R"({"provider":"kuv_system_one","body":["m","s",{},4]})");
  const auto body_first = Json::parse(R"({"body":["m","s",{},4],"provider":"kuv_system_one"})");
  EXPECT_EQ(message_of<ProviderRequest>(Input::Parsed, kuv_first.dump()),
            "invalid length 4, expected fewer elements in array");
  EXPECT_EQ(message_of<ProviderRequest>(Input::Parsed, body_first.dump()),
            "invalid length 4, expected 3 elements in sequence");
  EXPECT_EQ(
      message_of<ProviderRequest>(
          Input::Parsed,
          R"({"body":{"contents":[],"tools":[[null,null,null,null,null,null]]},"provider":"gemini_generate_content"})"),
      "invalid length 6, expected 5 elements in sequence");
}

TEST(ProviderRequestTest, KindReaders) {
  EXPECT_EQ(provider_request_kind_from_str("vertex_predict"), ProviderRequestKind::VertexPredict);
  EXPECT_EQ(provider_request_kind_from_json_value("open_ai_chat_completion", Json()),
            ProviderRequestKind::OpenAiChatCompletion);
  EXPECT_EQ(provider_request_kind_from_json_value("raw_v1", std::nullopt), ProviderRequestKind::RawV1);
  try {
    static_cast<void>(provider_request_kind_from_json_value("open_ai_chat_completion", Json(0)));
    ADD_FAILURE() << "accepted";
  } catch (const ReadError& error) {
    EXPECT_EQ(std::string(error.what()), "invalid type: integer `0`, expected unit");
  }
  try {
    static_cast<void>(provider_request_kind_from_str("openai"));
    ADD_FAILURE() << "accepted";
  } catch (const ReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "unknown variant `openai`, expected one of `open_ai_chat_completion`, `open_ai_responses`, "
              "`open_ai_embeddings`, `anthropic_message`, `gemini_generate_content`, `google_batch_embed`, "
              "`vertex_predict`, `kuv_system_one`, `raw_v1`");
  }
}

}  // namespace
}  // namespace velk::drune
