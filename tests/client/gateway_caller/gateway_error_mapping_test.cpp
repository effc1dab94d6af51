// Failed gateway answers as coded provider problems: the platform code an
// envelope carries, else the code of the HTTP status, with the catalogue's
// texts or the defaults.

#include "client/gateway_caller/gateway_error_mapping.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

using drune::GatewayDialect;
using drune::RemoteProblem;

constexpr std::string_view kDefaultRemediation = "Inspect the provider backend and retry once it is healthy.";

const GatewayDialect kMappingDialects[] = {GatewayDialect::OpenAiChat, GatewayDialect::OpenAiResponses,
                                           GatewayDialect::AnthropicMessages, GatewayDialect::GoogleGenerateContent,
                                           GatewayDialect::KuvSystemOne};

std::string openai_envelope(std::string_view code, std::string_view param) {
  return R"({"error":{"message":"Provider says no","type":"requests","param":)" + std::string(param) + R"(,"code":)" +
         std::string(code) + "}}";
}

// The catalogue's problem of a platform code.
RemoteProblem catalogue_problem(std::string_view code, std::uint16_t status, std::optional<std::string> field) {
  const spec::VelkError error = *spec::parse_error_code(code, "", Json::object());
  return {std::string(code), std::string(spec::error_code_title(error)),
          std::string(spec::error_code_remediation(error)), std::move(field), status};
}

// The problem of a status without a platform code.
RemoteProblem status_problem(std::string_view code, std::uint16_t status, std::optional<std::string> field = {}) {
  return {std::string(code), "Velk gateway answered HTTP " + std::to_string(status), std::string(kDefaultRemediation),
          std::move(field), status};
}

TEST(GatewayErrorMapping, DefaultRemediationIsTheCataloguesProviderText) {
  EXPECT_EQ(provider_failure_remediation(), kDefaultRemediation);
  const spec::VelkError provider_call = *spec::parse_error_code("VELK_AGENT_502_PROVIDER", "", Json::object());
  EXPECT_EQ(provider_failure_remediation(), spec::error_code_remediation(provider_call));
}

TEST(GatewayErrorMapping, StatusDecidesWithoutAnEnvelope) {
  const std::pair<std::uint16_t, std::string_view> table[] = {
      {401, "DRUNE_PROVIDERS_401_AUTH"},          {403, "DRUNE_PROVIDERS_401_AUTH"},
      {408, "DRUNE_PROVIDERS_408_TIMEOUT"},       {429, "DRUNE_PROVIDERS_429_RATE_LIMIT"},
      {500, "DRUNE_PROVIDERS_5XX_UPSTREAM"},      {503, "DRUNE_PROVIDERS_5XX_UPSTREAM"},
      {529, "DRUNE_PROVIDERS_5XX_UPSTREAM"},      {599, "DRUNE_PROVIDERS_5XX_UPSTREAM"},
      {400, "DRUNE_PROVIDERS_400_BAD_REQUEST"},   {402, "DRUNE_PROVIDERS_400_BAD_REQUEST"},
      {404, "DRUNE_PROVIDERS_400_BAD_REQUEST"},   {409, "DRUNE_PROVIDERS_400_BAD_REQUEST"},
      {413, "DRUNE_PROVIDERS_400_BAD_REQUEST"},   {422, "DRUNE_PROVIDERS_400_BAD_REQUEST"},
      {199, "DRUNE_PROVIDERS_400_BAD_REQUEST"},   {300, "DRUNE_PROVIDERS_400_BAD_REQUEST"},
      {600, "DRUNE_PROVIDERS_400_BAD_REQUEST"},   {0, "DRUNE_PROVIDERS_400_BAD_REQUEST"},
      {65535, "DRUNE_PROVIDERS_400_BAD_REQUEST"},
  };
  for (const GatewayDialect dialect : kMappingDialects) {
    for (const auto& [status, code] : table) {
      for (const std::string_view body : {std::string_view(""), std::string_view("upstream connect error"),
                                          std::string_view("\xFF\xFE not even UTF-8")}) {
        EXPECT_EQ(map_gateway_error(dialect, status, body), status_problem(code, status))
            << static_cast<int>(dialect) << " " << status << " " << body;
      }
    }
  }
}

TEST(GatewayErrorMapping, PlatformCodeInTheOpenAiEnvelope) {
  const std::string body = openai_envelope(R"("VELK_GATEWAY_429_LIMIT_EXCEEDED")", R"("model")");
  const RemoteProblem expected = catalogue_problem("VELK_GATEWAY_429_LIMIT_EXCEEDED", 429, "model");
  EXPECT_EQ(expected.message, "Gateway limit exceeded");
  for (const GatewayDialect dialect :
       {GatewayDialect::OpenAiChat, GatewayDialect::OpenAiResponses, GatewayDialect::KuvSystemOne}) {
    EXPECT_EQ(map_gateway_error(dialect, 429, body), expected) << static_cast<int>(dialect);
  }
  // The Anthropic envelope needs its top-level type: no envelope, the status
  // decides.
  EXPECT_EQ(map_gateway_error(GatewayDialect::AnthropicMessages, 429, body),
            status_problem("DRUNE_PROVIDERS_429_RATE_LIMIT", 429));
  EXPECT_EQ(map_gateway_error(GatewayDialect::GoogleGenerateContent, 429, body),
            status_problem("DRUNE_PROVIDERS_429_RATE_LIMIT", 429));
  // The code does not have to match the status.
  EXPECT_EQ(map_gateway_error(GatewayDialect::OpenAiChat, 500, body),
            catalogue_problem("VELK_GATEWAY_429_LIMIT_EXCEEDED", 500, "model"));
}

TEST(GatewayErrorMapping, CodesThatAreNotPlatformCodesAreDropped) {
  const std::pair<std::string_view, std::uint16_t> others[] = {
      {R"(null)", 400},
      {R"("rate_limit_exceeded")", 429},
      {R"("velk_gateway_429_limit_exceeded")", 429},
      {R"(" VELK_GATEWAY_429_LIMIT_EXCEEDED")", 429},
      {R"("VELK_GATEWAY_429_LIMIT_EXCEEDED ")", 429},
      {R"("DRUNE_PROVIDERS_5XX_UPSTREAM")", 502},
      {R"("")", 503},
  };
  for (const auto& [code, status] : others) {
    const std::string body = openai_envelope(code, R"("messages")");
    const RemoteProblem problem = map_gateway_error(GatewayDialect::OpenAiChat, status, body);
    EXPECT_EQ(problem.message, "Velk gateway answered HTTP " + std::to_string(status)) << code;
    EXPECT_EQ(problem.remediation, kDefaultRemediation) << code;
    // The field stays, wherever the code comes from.
    EXPECT_EQ(problem.field, "messages") << code;
  }
  EXPECT_EQ(map_gateway_error(GatewayDialect::OpenAiChat, 400, openai_envelope("null", R"("messages")")).code,
            "DRUNE_PROVIDERS_400_BAD_REQUEST");
  EXPECT_EQ(map_gateway_error(GatewayDialect::OpenAiChat, 429, openai_envelope(R"("rate_limit_exceeded")", "null")),
            status_problem("DRUNE_PROVIDERS_429_RATE_LIMIT", 429));
  EXPECT_EQ(
      map_gateway_error(GatewayDialect::OpenAiChat, 502, openai_envelope(R"("DRUNE_PROVIDERS_5XX_UPSTREAM")", "null")),
      status_problem("DRUNE_PROVIDERS_5XX_UPSTREAM", 502));
}

TEST(GatewayErrorMapping, ListedCodeWithoutACatalogueErrorKeepsTheDefaults) {
  // Storage codes are platform code strings, but the catalogue builds no
  // error of its own for them.
  ASSERT_EQ(spec::parse_error_code("VELK_STORAGE_400_TENANT_PATH_MISMATCH", "", Json::object()), std::nullopt);
  const RemoteProblem problem = map_gateway_error(
      GatewayDialect::OpenAiChat, 400, openai_envelope(R"("VELK_STORAGE_400_TENANT_PATH_MISMATCH")", R"("input")"));
  EXPECT_EQ(problem, (RemoteProblem{"VELK_STORAGE_400_TENANT_PATH_MISMATCH", "Velk gateway answered HTTP 400",
                                    std::string(kDefaultRemediation), "input", 400}));
}

TEST(GatewayErrorMapping, AnthropicEnvelope) {
  const std::string without_code = R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})";
  EXPECT_EQ(map_gateway_error(GatewayDialect::AnthropicMessages, 529, without_code),
            status_problem("DRUNE_PROVIDERS_5XX_UPSTREAM", 529));
  const std::string with_code =
      R"({"type":"error","error":{"type":"api_error","message":"m","code":"VELK_GATEWAY_502_UPSTREAM_UNAVAILABLE"}})";
  EXPECT_EQ(map_gateway_error(GatewayDialect::AnthropicMessages, 529, with_code),
            catalogue_problem("VELK_GATEWAY_502_UPSTREAM_UNAVAILABLE", 529, std::nullopt));
  // The same body also reads as an OpenAI envelope (its error has a message
  // and a type); the Anthropic envelope never gives a field, even when its
  // error holds a `param`.
  EXPECT_EQ(map_gateway_error(GatewayDialect::OpenAiChat, 529, with_code).code,
            "VELK_GATEWAY_502_UPSTREAM_UNAVAILABLE");
  EXPECT_EQ(
      map_gateway_error(
          GatewayDialect::AnthropicMessages, 400,
          R"({"type":"error","error":{"type":"t","message":"m","param":"model","code":"VELK_GATEWAY_502_UPSTREAM_UNAVAILABLE"}})")
          .field,
      std::nullopt);
}

std::string google_envelope(std::string_view details) {
  return R"({"error":{"code":429,"message":"Resource exhausted","status":"RESOURCE_EXHAUSTED","details":[)" +
         std::string(details) + "]}}";
}

TEST(GatewayErrorMapping, GoogleEnvelopeTakesTheFirstDetailsReason) {
  const std::string budget =
      R"({"@type":"type.googleapis.com/google.rpc.ErrorInfo","reason":"VELK_GATEWAY_429_BUDGET_EXCEEDED","domain":"velk"})";
  const std::string other = R"({"@type":"type.googleapis.com/google.rpc.Other","reason":"QUOTA","domain":"g"})";
  EXPECT_EQ(map_gateway_error(GatewayDialect::GoogleGenerateContent, 429, google_envelope(budget)),
            catalogue_problem("VELK_GATEWAY_429_BUDGET_EXCEEDED", 429, std::nullopt));
  // Whatever the element's @type says.
  const std::string odd_type = R"({"@type":"anything","reason":"VELK_GATEWAY_429_BUDGET_EXCEEDED","domain":"velk"})";
  EXPECT_EQ(map_gateway_error(GatewayDialect::GoogleGenerateContent, 429, google_envelope(odd_type)).code,
            "VELK_GATEWAY_429_BUDGET_EXCEEDED");
  EXPECT_EQ(map_gateway_error(GatewayDialect::GoogleGenerateContent, 429, google_envelope("")),
            status_problem("DRUNE_PROVIDERS_429_RATE_LIMIT", 429));
  EXPECT_EQ(map_gateway_error(GatewayDialect::GoogleGenerateContent, 429, google_envelope(other + "," + budget)),
            status_problem("DRUNE_PROVIDERS_429_RATE_LIMIT", 429));
  // One element without its domain makes the whole envelope unreadable.
  const std::string no_domain = R"({"@type":"t","reason":"QUOTA"})";
  EXPECT_EQ(map_gateway_error(GatewayDialect::GoogleGenerateContent, 503, google_envelope(budget + "," + no_domain)),
            status_problem("DRUNE_PROVIDERS_5XX_UPSTREAM", 503));
}

TEST(GatewayErrorMapping, TheEnvelopeMustBeTheWholeBody) {
  const std::string body = openai_envelope(R"("VELK_GATEWAY_429_LIMIT_EXCEEDED")", R"("model")");
  EXPECT_EQ(map_gateway_error(GatewayDialect::OpenAiChat, 429, " \t\r\n" + body + "\n\r\t ").code,
            "VELK_GATEWAY_429_LIMIT_EXCEEDED");
  for (const std::string& broken : {body + "x", body + body, body.substr(0, body.size() - 1)}) {
    EXPECT_EQ(map_gateway_error(GatewayDialect::OpenAiChat, 429, broken),
              status_problem("DRUNE_PROVIDERS_429_RATE_LIMIT", 429))
        << broken;
  }
}

TEST(GatewayErrorMapping, NothingOfTheProviderMessageIsKept) {
  const RemoteProblem problem = map_gateway_error(
      GatewayDialect::OpenAiChat, 400, openai_envelope(R"("VELK_GATEWAY_429_LIMIT_EXCEEDED")", R"("model")"));
  for (const std::string* text : {&problem.code, &problem.message, &problem.remediation}) {
    EXPECT_EQ(text->find("Provider says no"), std::string::npos);
    EXPECT_EQ(text->find("requests"), std::string::npos);
  }
}

}  // namespace
}  // namespace velk::client
