// Routed requests sent to a loopback model gateway (tests/fakes, dialect
// model_gateway) and its answers read back: each dialect's body arrives as
// written and its native answer decodes; a refusal in each dialect's error
// envelope maps to the platform code it carries.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/text/base64.hpp"
#include "client/gateway_caller/gateway_error_mapping.hpp"
#include "drune/gateway/gateway_answer.hpp"
#include "drune/gateway/gateway_request.hpp"
#include "net/http/http_client.hpp"
#include "spec/error/velk_error.hpp"
#include "support/fake_server.hpp"

namespace velk::client {
namespace {

using drune::GatewayDialect;
using drune::GatewayRequest;

struct ExchangeKind {
  const char* kind;
  const char* body;
  GatewayDialect dialect;
};

const ExchangeKind kExchangeKinds[] = {
    {"open_ai_chat_completion", R"({"model":"gpt","messages":[{"role":"user","content":"hi"}]})",
     GatewayDialect::OpenAiChat},
    {"open_ai_responses", R"({"model":"gpt","input":"hi"})", GatewayDialect::OpenAiResponses},
    {"anthropic_message",
     R"({"model":"claude","max_tokens":16,"messages":[{"role":"user","content":[{"type":"text","text":"hi"}]}]})",
     GatewayDialect::AnthropicMessages},
    {"gemini_generate_content", R"({"contents":[{"role":"user","parts":[{"text":"hi"}]}]})",
     GatewayDialect::GoogleGenerateContent},
    {"kuv_system_one",
     R"({"model":"judge","state":"hi","questions":{"q1":{"type":"choice","instructions":"pick","criteria":{"yes":"Y","no":"N"}}}})",
     GatewayDialect::KuvSystemOne},
};

class GatewayExchange : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    velk::testing::FakeServer::Options options;
    options.dialect = "model_gateway";
    options.max_lifetime_seconds = 120;
    server_ = new velk::testing::FakeServer(options);
    http_ = new net::HttpClient(runtime::shared_runtime(), net::HttpClientOptions{server_->ca_file()});
  }
  static void TearDownTestSuite() {
    delete http_;
    delete server_;
  }
  void SetUp() override { server_->reset(); }

  static GatewayRequest route(const ExchangeKind& kind, std::string_view deployment, std::string_view model) {
    return drune::build_gateway_request(
        drune::provider_request_from_json_value(Json{{"provider", kind.kind}, {"body", Json::parse(kind.body)}}),
        deployment, model);
  }

  static net::HttpResponse post(const GatewayRequest& routed) {
    net::HttpRequest request;
    request.method = "POST";
    request.url = server_->url(routed.path);
    request.headers.emplace_back("content-type", "application/json");
    request.body = routed.body;
    request.timeout = std::chrono::milliseconds(20'000);
    return runtime::block_on(runtime::shared_runtime(), http_->send(std::move(request)));
  }

  static velk::testing::FakeServer* server_;
  static net::HttpClient* http_;
};

velk::testing::FakeServer* GatewayExchange::server_ = nullptr;
net::HttpClient* GatewayExchange::http_ = nullptr;

// The text of the answer's first piece of output, and the model it names.
std::pair<std::string, std::string> exchange_answer_text(const drune::ProviderResponse& response) {
  using namespace drune;
  if (const auto* chat = std::get_if<OpenAiChatResponse>(&response)) {
    return {std::get<std::string>(*chat->choices.at(0).message.content), chat->model};
  }
  if (const auto* responses = std::get_if<OpenAiResponsesResponse>(&response)) {
    const auto& message = std::get<OpenAiMessageItem>(responses->output.at(0));
    return {std::get<OpenAiOutputTextPart>(message.content.at(0)).text, responses->model};
  }
  if (const auto* anthropic = std::get_if<AnthropicMessagesResponse>(&response)) {
    return {std::get<AnthropicTextBlock>(anthropic->content.at(0)).text, anthropic->model};
  }
  if (const auto* google = std::get_if<GoogleGenerateContentResponse>(&response)) {
    return {std::get<GoogleTextPart>(google->candidates.at(0).content.parts.at(0)).text,
            google->model_version.value_or("")};
  }
  const auto& kuv = std::get<KuvResponse>(response);
  return {std::get<KuvChoiceAnswer>(kuv.answers.at("q1")).choice, kuv.model};
}

TEST_F(GatewayExchange, EachDialectArrivesAsWrittenAndItsAnswerDecodes) {
  for (const ExchangeKind& kind : kExchangeKinds) {
    SCOPED_TRACE(kind.kind);
    server_->reset();
    const GatewayRequest routed = route(kind, "team a/\xC3\xA9", "x pro");
    const net::HttpResponse answer = post(routed);
    ASSERT_EQ(answer.status, 200) << answer.body;

    const Json recorded = server_->requests().at(0);
    EXPECT_EQ(recorded.at("target"), routed.path);
    const std::vector<std::uint8_t> sent = text::base64_decode(recorded.at("body_b64").get<std::string>());
    EXPECT_EQ(std::string(sent.begin(), sent.end()), routed.body);

    const auto [text, model] = exchange_answer_text(drune::decode_gateway_answer(routed.dialect, answer.body));
    EXPECT_EQ(model, "team a/\xC3\xA9/x pro");
    EXPECT_EQ(text, kind.dialect == GatewayDialect::KuvSystemOne ? "no" : "echo: hi");
  }
}

TEST_F(GatewayExchange, RefusalsInEachEnvelopeCarryThePlatformCode) {
  const spec::VelkError limit = *spec::parse_error_code("VELK_GATEWAY_429_LIMIT_EXCEEDED", "", Json::object());
  for (const ExchangeKind& kind : kExchangeKinds) {
    SCOPED_TRACE(kind.kind);
    const GatewayRequest routed = route(kind, "refuse-429-VELK_GATEWAY_429_LIMIT_EXCEEDED", "m");
    const net::HttpResponse answer = post(routed);
    ASSERT_EQ(answer.status, 429);
    const drune::RemoteProblem problem = map_gateway_error(routed.dialect, 429, answer.body);
    EXPECT_EQ(problem.code, "VELK_GATEWAY_429_LIMIT_EXCEEDED");
    EXPECT_EQ(problem.message, spec::error_code_title(limit));
    EXPECT_EQ(problem.remediation, spec::error_code_remediation(limit));
    // Only OpenAI's envelope names the request member concerned.
    const bool names_field = kind.dialect == GatewayDialect::OpenAiChat ||
                             kind.dialect == GatewayDialect::OpenAiResponses ||
                             kind.dialect == GatewayDialect::KuvSystemOne;
    EXPECT_EQ(problem.field, names_field ? std::optional<std::string>("model") : std::nullopt);

    const GatewayRequest uncoded = route(kind, "refuse-503", "m");
    const net::HttpResponse unavailable = post(uncoded);
    ASSERT_EQ(unavailable.status, 503);
    EXPECT_EQ(map_gateway_error(uncoded.dialect, 503, unavailable.body).code, "DRUNE_PROVIDERS_5XX_UPSTREAM");
  }
}

TEST_F(GatewayExchange, AnAnswerOfAnotherShapeIsADecodeFailure) {
  server_->script("POST /v1/messages",
                  Json::array({Json{{"status", 200}, {"body", R"({"id":"x","object":"chat.completion"})"}}}));
  const GatewayRequest routed = route(kExchangeKinds[2], "team-a", "claude");
  const net::HttpResponse answer = post(routed);
  ASSERT_EQ(answer.status, 200);
  EXPECT_THROW(drune::decode_gateway_answer(routed.dialect, answer.body), drune::ProviderError);
}

}  // namespace
}  // namespace velk::client
