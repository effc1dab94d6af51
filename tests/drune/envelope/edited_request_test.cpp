// An edited request as a before_model hook hands it back: the envelope and
// its kind read from a JSON value, the body readers of the two routes, and
// the texts by which a value that does not fit is named.

#include <gtest/gtest.h>

#include <string>

#include "base/record/content.hpp"
#include "drune/envelope/provider_request.hpp"
#include "intake_support.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using intake_testing::expect_intake;
using velk::testing::outcome_of;
using velk::testing::Place;

const std::string kEditedNineKinds =
    "one of `open_ai_chat_completion`, `open_ai_responses`, `open_ai_embeddings`, `anthropic_message`, "
    "`gemini_generate_content`, `google_batch_embed`, `vertex_predict`, `kuv_system_one`, `raw_v1`";

std::string edited_envelope_outcome(const std::string& text) {
  return outcome_of([&] { provider_request_from_json_value(Json::parse(text)); }, Place::Dropped);
}

std::string edited_kind_outcome(const std::string& text) {
  return outcome_of([&] { read_provider_request_kind_value(Json::parse(text)); }, Place::Dropped);
}

TEST(EditedRequest, EnvelopeRefusals) {
  const struct {
    std::string envelope;
    std::string outcome;
  } cases[] = {
      {R"({"Provider":"raw_v1","body":{"provider":"openai","body":1}})", "missing field `provider`"},
      {R"({"BODY":1,"provider":"raw_v1"})", "missing field `body`"},
      {R"({"provider":"Anthropic_Message","body":{}})",
       "unknown variant `Anthropic_Message`, expected " + kEditedNineKinds},
      {R"({"provider":" raw_v1","body":{}})", "unknown variant ` raw_v1`, expected " + kEditedNineKinds},
      {R"({"provider":{"anthropic_message":null},"body":{"model":"m","messages":[],"max_tokens":1}})", "read"},
      {R"({"provider":{"anthropic_message":1},"body":{}})", "invalid type: integer `1`, expected unit"},
      {R"({"body":{},"provider":{"anthropic_message":1}})", "invalid type: integer `1`, expected unit"},
      // The array form takes the kind only as a name.
      {R"([{"raw_v1":null},{"provider":"openai","body":1}])", "invalid type: map, expected variant identifier"},
      {R"([7,{}])", "invalid type: integer `7`, expected variant identifier"},
      {R"(["kuv_system_one",{"model":"m","state":"s","questions":{}}])", "read"},
      {R"(["kuv_system_one",{"model":"m","state":"s","questions":{}},null])",
       "invalid length 3, expected fewer elements in array"},
      {R"("a\"b\\c\n")", "invalid type: string \"a\\\"b\\\\c\\n\", expected adjacently tagged enum ProviderRequest"},
      {"42", "invalid type: integer `42`, expected adjacently tagged enum ProviderRequest"},
      {"-1.5", "invalid type: floating point `-1.5`, expected adjacently tagged enum ProviderRequest"},
      {"false", "invalid type: boolean `false`, expected adjacently tagged enum ProviderRequest"},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(edited_envelope_outcome(item.envelope), item.outcome) << item.envelope;
  }
  // Whatever the kind, an envelope without its body is refused before the
  // body is looked for.
  for (const std::string_view kind : kProviderRequestKindNames) {
    EXPECT_EQ(edited_envelope_outcome(R"({"provider":")" + std::string(kind) + R"(","note":1})"),
              "missing field `body`")
        << kind;
    EXPECT_EQ(edited_envelope_outcome(R"({"body":{"x":1},"note":")" + std::string(kind) + R"("})"),
              "missing field `provider`")
        << kind;
  }
}

TEST(EditedRequest, KindOfTheProviderMember) {
  const struct {
    std::string provider;
    std::string outcome;
  } cases[] = {
      {R"("vertex_predict")", "read"},
      {R"({"vertex_predict":null})", "read"},
      {R"({"vertex_predict":{}})", "invalid type: map, expected unit"},
      {R"({"vertex_predict":false})", "invalid type: boolean `false`, expected unit"},
      {R"({"Vertex_predict":null})", "unknown variant `Vertex_predict`, expected " + kEditedNineKinds},
      {"{}", "invalid value: map, expected map with a single key"},
      {R"({"raw_v1":null,"vertex_predict":null})", "invalid value: map, expected map with a single key"},
      {"3", "invalid type: integer `3`, expected string or map"},
      {"[]", "invalid type: sequence, expected string or map"},
      {"null", "invalid type: null, expected string or map"},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(edited_kind_outcome(item.provider), item.outcome) << item.provider;
  }
  EXPECT_EQ(read_provider_request_kind_value(Json::parse(R"({"kuv_system_one":null})")),
            ProviderRequestKind::KuvSystemOne);
  EXPECT_EQ(read_provider_request_kind_value(Json("open_ai_responses")), ProviderRequestKind::OpenAiResponses);
}

TEST(EditedRequest, BodyReadersOfBothRoutesGiveTheEnvelopesRequest) {
  const Json body = Json::parse(
      R"({"model":"m","messages":[{"role":"user","content":[{"type":"text","text":"hi"}]}],"max_tokens":9,"x":[1]})");
  const ProviderRequest from_envelope =
      provider_request_from_json_value(Json{{"body", body}, {"provider", "anthropic_message"}});
  EXPECT_EQ(read_provider_request_body_value(ProviderRequestKind::AnthropicMessage, body), from_envelope);
  EXPECT_EQ(read_provider_request_body_buffered(ProviderRequestKind::AnthropicMessage, record::content_from_json(body)),
            from_envelope);
  EXPECT_EQ(from_envelope.kind(), ProviderRequestKind::AnthropicMessage);
}

TEST(EditedRequest, RawRequestNamesItsProvider) {
  const Json body = Json::parse(R"({"body":[1,2],"provider":"team_x-2","note":{"a":1}})");
  for (const ProviderRequest& request :
       {read_provider_request_body_value(ProviderRequestKind::RawV1, body),
        read_provider_request_body_buffered(ProviderRequestKind::RawV1, record::content_from_json(body))}) {
    const auto& raw = std::get<RawV1>(request);
    EXPECT_EQ(raw.provider, ProviderName::custom("team_x-2"));
    EXPECT_EQ(raw.body, Json::parse("[1,2]"));
  }
  const std::string lowercase = " must be a built-in or a lowercase registered name";
  expect_intake("raw_v1",
                {
                    {R"({"provider":"0day","body":null})", "read"},
                    {R"({"provider":"-x","body":1})", "provider `-x`" + lowercase},
                    {R"({"provider":"x_Y","body":1})", "provider `x_Y`" + lowercase},
                    {R"({"provider":"","body":1})", "provider ``" + lowercase},
                    {R"({"provider":"_x","body":1})", "provider `_x`" + lowercase},
                    {R"({"provider":"gemini","body":1})",
                     "provider `gemini` is the gateway's built-in id; a Gemini Prompt names provider `google`"},
                    {R"({"provider":5,"body":1})", "invalid type: integer `5`, expected a string"},
                    {R"({"provider":null,"body":1})", "invalid type: null, expected a string"},
                    {"{}", "missing field `provider`"},
                    {R"({"body":[]})", "missing field `provider`"},
                    {R"(["openai",[1]])", "invalid type: sequence, expected struct variant ProviderRequest::RawV1"},
                    {R"("openai")", "invalid type: string \"openai\", expected struct variant ProviderRequest::RawV1"},
                });
}

TEST(EditedRequest, BodyOfTheWrongKindNamesItsRecord) {
  const struct {
    std::string_view kind;
    std::string body;
    std::string outcome;
  } cases[] = {
      {"open_ai_chat_completion", R"(["m",[]])", "invalid type: sequence, expected struct OpenAiChatRequest"},
      {"open_ai_responses", "null", "invalid type: null, expected struct OpenAiResponsesRequest"},
      {"open_ai_embeddings", "true", "invalid type: boolean `true`, expected struct OpenAiEmbeddingsRequest"},
      {"anthropic_message", "1", "invalid type: integer `1`, expected struct AnthropicMessagesRequest"},
      {"gemini_generate_content", R"("x")", "invalid type: string \"x\", expected struct GoogleGenerateContentRequest"},
      {"google_batch_embed", "2.5", "invalid type: floating point `2.5`, expected struct GoogleBatchEmbedRequest"},
      {"vertex_predict", "null", "invalid type: null, expected struct VertexPredictRequest"},
      {"kuv_system_one", "false", "invalid type: boolean `false`, expected struct KuvRequest"},
  };
  for (const auto& item : cases) {
    expect_intake(item.kind, {{item.body, item.outcome}});
  }
}

// Array forms: a record read from the body's own value names a surplus
// item as too many for an array, one read from a buffered value names the
// number of members it declares.
TEST(EditedRequest, ArrayFormsOfBodies) {
  expect_intake("google_batch_embed",
                {
                    {"[[]]", "read"},
                    {R"([[{"model":"m","content":{"parts":[{"text":"a"}]}}]])", "read"},
                    {"[]", "invalid length 0, expected struct GoogleBatchEmbedRequest with 1 element"},
                    {"[[],1]", "invalid length 2, expected fewer elements in array",
                     "invalid length 2, expected 1 element in sequence"},
                });
  expect_intake("vertex_predict",
                {
                    {"[[],null]", "read"},
                    {"[[]]", "invalid length 1, expected struct VertexPredictRequest with 2 elements"},
                    {"[[],null,1]", "invalid length 3, expected fewer elements in array",
                     "invalid length 3, expected 2 elements in sequence"},
                });
  expect_intake(
      "open_ai_embeddings",
      {
          {R"(["m","a",null,null,null])", "read"},
          {R"(["m","a",null,null])", "invalid length 4, expected struct OpenAiEmbeddingsRequest with 5 elements"},
          {R"(["m","a",null,null,null,null])", "invalid length 6, expected fewer elements in array",
           "invalid length 6, expected 5 elements in sequence"},
      });
  expect_intake("kuv_system_one", {
                                      {R"(["m","s"])", "invalid length 2, expected struct KuvRequest with 3 elements"},
                                  });
}

// The numbers of the common rules, met in members of several bodies.
TEST(EditedRequest, NumbersByWidth) {
  const auto anthropic = [](std::string_view max_tokens) {
    return R"({"model":"m","messages":[],"max_tokens":)" + std::string(max_tokens) + "}";
  };
  expect_intake("anthropic_message",
                {
                    {anthropic("4294967295"), "read"},
                    {anthropic("0"), "read"},
                    {anthropic("4294967296"), "invalid value: integer `4294967296`, expected u32"},
                    {anthropic("-1"), "invalid value: integer `-1`, expected u32"},
                    {anthropic("2.0"), "invalid type: floating point `2.0`, expected u32"},
                    {anthropic("-9223372036854775808"), "invalid value: integer `-9223372036854775808`, expected u32"},
                    {anthropic("18446744073709551615"), "invalid value: integer `18446744073709551615`, expected u32"},
                    {anthropic(R"("a\"b")"), "invalid type: string \"a\\\"b\", expected u32"},
                    {anthropic("null"), "invalid type: null, expected u32"},
                });
  expect_intake("open_ai_chat_completion",
                {
                    {R"({"model":"m","messages":[],"seed":-9223372036854775808})", "read"},
                    {R"({"model":"m","messages":[],"seed":18446744073709551615})",
                     "invalid value: integer `18446744073709551615`, expected i64"},
                    {R"({"model":"m","messages":[],"seed":0.5})", "invalid type: floating point `0.5`, expected i64"},
                });
}

}  // namespace
}  // namespace velk::drune
