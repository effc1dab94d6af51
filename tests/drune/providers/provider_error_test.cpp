// The texts and codes of provider failures and dispatch failures.

#include "drune/providers/provider_error.hpp"

#include <gtest/gtest.h>

#include "base/json/json_reader.hpp"

namespace velk::drune {
namespace {

using E = ProviderError;

TEST(ProviderErrors, EachFailureHasItsTextAndCode) {
  struct Case {
    E::Failure failure;
    std::string text;
    std::string code;
  };
  const Case cases[] = {
      {E::Auth{"openai", "OPENAI_API_KEY is not set"}, "openai authentication failed: OPENAI_API_KEY is not set",
       "DRUNE_PROVIDERS_401_AUTH"},
      {E::Status{"openai", 500, "the body", 5}, "openai answered HTTP 500", "DRUNE_PROVIDERS_5XX_UPSTREAM"},
      {E::Status{"x", 401, "", {}}, "x answered HTTP 401", "DRUNE_PROVIDERS_401_AUTH"},
      {E::Status{"x", 403, "", {}}, "x answered HTTP 403", "DRUNE_PROVIDERS_401_AUTH"},
      {E::Status{"x", 408, "", {}}, "x answered HTTP 408", "DRUNE_PROVIDERS_408_TIMEOUT"},
      {E::Status{"x", 429, "", {}}, "x answered HTTP 429", "DRUNE_PROVIDERS_429_RATE_LIMIT"},
      {E::Status{"x", 404, "", {}}, "x answered HTTP 404", "DRUNE_PROVIDERS_400_BAD_REQUEST"},
      {E::Status{"x", 422, "", {}}, "x answered HTTP 422", "DRUNE_PROVIDERS_400_BAD_REQUEST"},
      {E::Status{"x", 499, "", {}}, "x answered HTTP 499", "DRUNE_PROVIDERS_400_BAD_REQUEST"},
      {E::Status{"x", 599, "", {}}, "x answered HTTP 599", "DRUNE_PROVIDERS_5XX_UPSTREAM"},
      {E::Status{"x", 600, "", {}}, "x answered HTTP 600", "DRUNE_PROVIDERS_400_BAD_REQUEST"},
      {E::Connect{"anthropic", "refused"}, "anthropic connection failed: refused", "DRUNE_PROVIDERS_503_CONNECT"},
      {E::Upstream{"google", 0, "reset"}, "google upstream error: status=0 body=reset", "DRUNE_PROVIDERS_5XX_UPSTREAM"},
      {E::Timeout{"vertex"}, "vertex request timed out", "DRUNE_PROVIDERS_408_TIMEOUT"},
      {E::BadRequest{"kuv", "kuv does not stream"}, "kuv rejected request: kuv does not stream",
       "DRUNE_PROVIDERS_400_BAD_REQUEST"},
      {E::Decode{"mock", "bad"}, "mock response decode failed: bad", "DRUNE_PROVIDERS_502_DECODE"},
      {E::VariantMismatch{"anthropic_message", "openai"},
       "request variant anthropic_message does not match provider openai", "DRUNE_PROVIDERS_400_VARIANT_MISMATCH"},
      {RemoteProblem{"VELK_GATEWAY_429_LIMIT_EXCEEDED", "over the limit", "wait", std::nullopt, 429}, "over the limit",
       "VELK_GATEWAY_429_LIMIT_EXCEEDED"},
  };
  for (const Case& each : cases) {
    const E error(each.failure);
    EXPECT_EQ(error.what(), each.text);
    EXPECT_EQ(provider_error_code(error), each.code) << each.text;
  }
}

TEST(ProviderErrors, DispatchFailuresNameTheProviderInItsDebugForm) {
  using D = DruneRuntimeError;
  const D missing(D::ProviderNotRegistered{ProviderName::custom("mock")});
  EXPECT_STREQ(missing.what(), "provider not registered: Custom(\"mock\")");
  EXPECT_EQ(provider_error_code(missing), "DRUNE_RUNTIME_404_PROVIDER");

  const D failed(D::Provider{ProviderName{}, E(E::Status{"openai", 500, "down", std::nullopt})});
  EXPECT_STREQ(failed.what(), "provider error for OpenAi: openai answered HTTP 500");
  EXPECT_EQ(provider_error_code(failed), "DRUNE_PROVIDERS_5XX_UPSTREAM");

  const D remote(D::Provider{ProviderName{ProviderName::Kind::Kuv, {}},
                             E(RemoteProblem{"VELK_AGENT_502_PROVIDER", "gateway said no", "", std::nullopt, 502})});
  EXPECT_EQ(provider_error_code(remote), "VELK_AGENT_502_PROVIDER");
  EXPECT_STREQ(remote.what(), "provider error for Kuv: gateway said no");

  const D decode(D::ResponseDecode{"Answer", "missing field `x`"});
  EXPECT_STREQ(decode.what(), "response did not match schema Answer: missing field `x`");
  EXPECT_EQ(provider_error_code(decode), "DRUNE_RUNTIME_422_RESPONSE_DECODE");

  EXPECT_EQ(provider_name_debug(ProviderName::custom("we\"ird\\")), R"(Custom("we\"ird\\"))");
  EXPECT_EQ(provider_name_debug(ProviderName{ProviderName::Kind::Anthropic, {}}), "Anthropic");
  EXPECT_EQ(provider_name_debug(ProviderName{ProviderName::Kind::Google, {}}), "Google");
  EXPECT_EQ(provider_name_debug(ProviderName{ProviderName::Kind::Vertex, {}}), "Vertex");
}

TEST(ProviderErrors, RequestKindsHaveTheirVariantNames) {
  const std::pair<ProviderRequestKind, std::string_view> names[] = {
      {ProviderRequestKind::OpenAiChatCompletion, "openai_chat_completion"},
      {ProviderRequestKind::OpenAiResponses, "openai_responses"},
      {ProviderRequestKind::OpenAiEmbeddings, "openai_embeddings"},
      {ProviderRequestKind::AnthropicMessage, "anthropic_message"},
      {ProviderRequestKind::GeminiGenerateContent, "gemini_generate_content"},
      {ProviderRequestKind::GoogleBatchEmbed, "google_batch_embed"},
      {ProviderRequestKind::VertexPredict, "vertex_predict"},
      {ProviderRequestKind::KuvSystemOne, "kuv_system_one"},
      {ProviderRequestKind::RawV1, "raw_v1"},
  };
  for (const auto& [kind, name] : names) EXPECT_EQ(request_variant_name(kind), name);
}

TEST(ProviderErrors, DecodeFailuresCarryTheReadersTextAndPlace) {
  try {
    json::parse_json_text("{\"a\":\n  ]");
    ADD_FAILURE() << "read";
  } catch (const ReadError& error) {
    const E decode = decode_error_from_json("openai", error);
    EXPECT_STREQ(decode.what(), "openai response decode failed: expected value at line 2 column 3");
  }
  const E utf8 = utf8_error_to_decode("google", *text::find_utf8_error("ab\xE2\x82"));
  EXPECT_STREQ(utf8.what(), "google response decode failed: incomplete utf-8 byte sequence from index 2");
  EXPECT_STREQ(header_value_error("anthropic").what(),
               "anthropic response decode failed: failed to parse header value");
  EXPECT_EQ(provider_error_code(auth_error("kuv", "x")), "DRUNE_PROVIDERS_401_AUTH");
}

}  // namespace
}  // namespace velk::drune
