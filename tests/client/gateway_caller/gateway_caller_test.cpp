// The gateway caller against a loopback platform: its token endpoint
// (dialect platform_auth) and its model gateway (dialect model_gateway).

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/id/uuid.hpp"
#include "base/json/json_reader.hpp"
#include "base/runtime/trace_scope.hpp"
#include "client/gateway_caller/gateway_caller.hpp"
#include "client/gateway_caller/gateway_error_mapping.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using drune::ProviderError;
using testing::block;
using testing::PlatformPeer;
using testing::replies;

constexpr std::string_view kChatRoute = "POST /v1/chat/completions";
constexpr char kChatBody[] = R"({"model":"gpt","messages":[{"role":"user","content":"hi"}]})";

drune::ModelCallRequest caller_chat_request(drune::ProviderName provider = {},
                                            std::chrono::nanoseconds timeout = std::chrono::seconds(600)) {
  return drune::ModelCallRequest{
      drune::provider_request_from_json_value(
          Json{{"provider", "open_ai_chat_completion"}, {"body", json::parse_json_text(kChatBody)}}),
      "team-a", "gpt-x", std::move(provider), timeout};
}

Json caller_reply(int status, std::string body) {
  return Json{{"status", status},
              {"headers", Json::array({Json::array({"content-type", "application/json"})})},
              {"body", std::move(body)}};
}

class GatewayCallerTest : public testing::PlatformPeerSuite<"platform_auth+model_gateway"> {
 protected:
  static VelkClient api_key_client() { return peer_->client({{"VELK_API_KEY", "velk_ak_gateway"}}); }
  static VelkClient ready_token_client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready"}}); }

  static drune::ProviderResponse call(const GatewayCaller& caller, drune::ModelCallRequest request,
                                      const runtime::CancelSignal& cancel = runtime::CancelSignal()) {
    return block(caller.call(std::move(request), cancel));
  }
  // The failure of a call that must fail.
  static ProviderError failure_of(const GatewayCaller& caller, drune::ModelCallRequest request,
                                  const runtime::CancelSignal& cancel = runtime::CancelSignal()) {
    try {
      call(caller, std::move(request), cancel);
    } catch (const ProviderError& error) {
      return error;
    }
    ADD_FAILURE() << "the call succeeded";
    return ProviderError(ProviderError::Timeout{"none"});
  }
  static Json gateway_requests() { return peer_->requests_to("POST", "/v1/chat/completions"); }
  static Json token_requests() { return peer_->requests_to("POST", "/auth/token"); }
  static std::string current(const VelkClient& client) {
    return std::string(block(current_access_token(client.token_state())).view());
  }
};

ProviderError::Failure gateway_timeout_failure() { return ProviderError::Timeout{"velk_gateway"}; }
ProviderError::Failure gateway_connect_failure() {
  return ProviderError::Connect{"velk_gateway", "Velk gateway transport failed"};
}

// Our headers in the order they arrived.
std::vector<std::pair<std::string, std::string>> caller_own_headers(const Json& request) {
  static const std::vector<std::string> kOwn = {"x-velk-access-token", "velk-request-id", "traceparent",
                                                "tracestate",          "content-type",    "velk-prompt-provider",
                                                "velk-run-id",         "velk-card-uid"};
  std::vector<std::pair<std::string, std::string>> own;
  for (const Json& pair : request.at("headers")) {
    const std::string name = pair[0].get<std::string>();
    if (std::find(kOwn.begin(), kOwn.end(), name) != kOwn.end()) own.emplace_back(name, pair[1].get<std::string>());
  }
  return own;
}

TEST_F(GatewayCallerTest, OnePostCarriesTheTokenRequestIdTraceAndIdentityInOrder) {
  const VelkClient client = api_key_client();
  const GatewayCaller caller =
      GatewayCaller(client).with_run_identity("0190a0b0-0000-7000-8000-000000000001", "card-7");
  runtime::SpanContext span;
  span.trace_id.fill(0x11);
  span.span_id.fill(0x22);
  span.trace_flags = 1;
  span.trace_state = "k=v";
  drune::ProviderResponse response;
  {
    const runtime::TraceScope scope(runtime::make_trace_context(span));
    response = call(caller, caller_chat_request());
  }
  const auto& chat = std::get<drune::OpenAiChatResponse>(response);
  EXPECT_EQ(chat.model, "team-a/gpt-x");
  EXPECT_EQ(std::get<std::string>(*chat.choices.at(0).message.content), "echo: hi");

  const Json sent = gateway_requests();
  ASSERT_EQ(sent.size(), 1U);
  const auto own = caller_own_headers(sent[0]);
  ASSERT_EQ(own.size(), 8U);
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(own[0], (Pair{"x-velk-access-token", "Bearer " + current(client)}));
  EXPECT_EQ(own[1].first, "velk-request-id");
  EXPECT_EQ(own[1].second.size(), 36U);
  EXPECT_EQ(id::Uuid::parse(own[1].second).version(), 7U);
  EXPECT_EQ(own[2], (Pair{"traceparent", "00-11111111111111111111111111111111-2222222222222222-01"}));
  EXPECT_EQ(own[3], (Pair{"tracestate", "k=v"}));
  EXPECT_EQ(own[4], (Pair{"content-type", "application/json"}));
  EXPECT_EQ(own[5], (Pair{"velk-prompt-provider", "openai"}));
  EXPECT_EQ(own[6], (Pair{"velk-run-id", "0190a0b0-0000-7000-8000-000000000001"}));
  EXPECT_EQ(own[7], (Pair{"velk-card-uid", "card-7"}));
  EXPECT_EQ(PlatformPeer::body_text(sent[0]),
            R"({"model":"team-a/gpt-x","messages":[{"role":"user","content":"hi"}]})");
}

TEST_F(GatewayCallerTest, WithoutRunIdentityOnlyTheProviderIsSentAndACustomNameAsItIs) {
  const GatewayCaller caller(ready_token_client());
  call(caller, caller_chat_request(drune::ProviderName::custom("my-llm_2")));
  call(caller, caller_chat_request());
  const Json sent = gateway_requests();
  ASSERT_EQ(sent.size(), 2U);
  using Pair = std::pair<std::string, std::string>;
  const auto first = caller_own_headers(sent[0]);
  ASSERT_EQ(first.size(), 4U);
  EXPECT_EQ(first[0], (Pair{"x-velk-access-token", "Bearer ready"}));
  EXPECT_EQ(first[2], (Pair{"content-type", "application/json"}));
  EXPECT_EQ(first[3], (Pair{"velk-prompt-provider", "my-llm_2"}));
  EXPECT_NE(PlatformPeer::header_value(sent[0], "velk-request-id"),
            PlatformPeer::header_value(sent[1], "velk-request-id"));
  EXPECT_TRUE(token_requests().empty());
}

TEST_F(GatewayCallerTest, AVertexPromptIsRefusedFirstEvenWhenCancelled) {
  const GatewayCaller caller(api_key_client());
  const drune::ProviderName vertex{drune::ProviderName::Kind::Vertex, ""};
  runtime::CancelSignal cancelled;
  cancelled.fire();
  const runtime::CancelSignal quiet;
  for (const runtime::CancelSignal* signal : {&std::as_const(cancelled), &quiet}) {
    const ProviderError error = failure_of(caller, caller_chat_request(vertex), *signal);
    EXPECT_EQ(error.failure(), (ProviderError::Failure(ProviderError::BadRequest{
                                   "velk_gateway", "the public Velk gateway cannot run a Vertex Prompt"})));
  }
  EXPECT_TRUE(peer_->server().requests().empty());
}

TEST_F(GatewayCallerTest, AKindTheGatewayDoesNotServeIsRefusedBeforeSending) {
  const GatewayCaller caller(api_key_client());
  drune::ModelCallRequest request = caller_chat_request();
  request.request = drune::provider_request_from_json_value(
      Json{{"provider", "open_ai_embeddings"}, {"body", json::parse_json_text(R"({"model":"e","input":"x"})")}});
  const ProviderError error = failure_of(caller, std::move(request));
  ASSERT_TRUE(std::holds_alternative<ProviderError::BadRequest>(error.failure())) << error.what();
  EXPECT_TRUE(peer_->server().requests().empty());
}

TEST_F(GatewayCallerTest, AnAlreadyFiredSignalEndsTheCallWithoutANetworkRequest) {
  const GatewayCaller caller(api_key_client());
  runtime::CancelSignal cancel;
  cancel.fire();
  EXPECT_EQ(failure_of(caller, caller_chat_request(), cancel).failure(), gateway_timeout_failure());
  EXPECT_TRUE(peer_->server().requests().empty());
}

TEST_F(GatewayCallerTest, ASignalFiredWhileWaitingEndsTheCallAtOnce) {
  peer_->server().script(kChatRoute, replies({Json{{"status", 200}, {"delay", 5}, {"body", "{}"}}}));
  const GatewayCaller caller(ready_token_client());
  runtime::CancelSignal cancel;
  std::thread firer([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel.fire();
  });
  const auto started = std::chrono::steady_clock::now();
  const ProviderError error = failure_of(caller, caller_chat_request(), cancel);
  firer.join();
  EXPECT_EQ(error.failure(), gateway_timeout_failure());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST_F(GatewayCallerTest, TheTimeOutBoundsTheWholeExchange) {
  peer_->server().script(kChatRoute, replies({Json{{"status", 200}, {"delay", 5}, {"body", "{}"}}}));
  const GatewayCaller caller(ready_token_client());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(failure_of(caller, caller_chat_request({}, std::chrono::milliseconds(300))).failure(),
            gateway_timeout_failure());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  EXPECT_EQ(failure_of(caller, caller_chat_request({}, std::chrono::nanoseconds(0))).failure(),
            gateway_timeout_failure());
  // A time-out past the clock's range: no deadline at all.
  const auto response = call(caller, caller_chat_request({}, std::chrono::nanoseconds::max()));
  EXPECT_EQ(std::get<drune::OpenAiChatResponse>(response).model, "team-a/gpt-x");
}

TEST_F(GatewayCallerTest, A401RenewsTheTokenOnceForLaterCallsAndIsNotResent) {
  const VelkClient client = api_key_client();
  const GatewayCaller caller(client);
  peer_->server().script(
      kChatRoute,
      replies({caller_reply(401, R"({"error":{"message":"expired","type":"auth","code":"invalid_api_key"}})")}));
  const ProviderError error = failure_of(caller, caller_chat_request());
  ASSERT_TRUE(std::holds_alternative<drune::RemoteProblem>(error.failure())) << error.what();
  EXPECT_EQ(std::get<drune::RemoteProblem>(error.failure()),
            map_gateway_error(drune::GatewayDialect::OpenAiChat, 401,
                              R"({"error":{"message":"expired","type":"auth","code":"invalid_api_key"}})"));
  EXPECT_EQ(gateway_requests().size(), 1U);
  ASSERT_EQ(token_requests().size(), 2U);
  const std::string renewed = current(client);
  call(caller, caller_chat_request());
  const Json sent = gateway_requests();
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_NE(PlatformPeer::header_value(sent[0], "x-velk-access-token"), "Bearer " + renewed);
  EXPECT_EQ(PlatformPeer::header_value(sent[1], "x-velk-access-token"), "Bearer " + renewed);
  EXPECT_EQ(token_requests().size(), 2U);
}

TEST_F(GatewayCallerTest, AFailedRenewalEndsTheCallWithItsOwnError) {
  const VelkClient client = api_key_client();
  current(client);
  peer_->server().script(kChatRoute, replies({caller_reply(401, "{}")}));
  peer_->server().script(
      "POST /auth/token",
      replies({caller_reply(400, R"({"error":"invalid_grant","error_description":"key revoked"})")}));
  const ProviderError error = failure_of(GatewayCaller(client), caller_chat_request());
  const spec::VelkError invalid_token = *spec::parse_error_code("VELK_AUTH_401_INVALID_TOKEN", "", Json::object());
  EXPECT_EQ(error.failure(), (ProviderError::Failure(drune::RemoteProblem{
                                 "VELK_AUTH_401_INVALID_TOKEN", "key revoked",
                                 std::string(spec::error_code_remediation(invalid_token)), std::nullopt, 401})));
}

TEST_F(GatewayCallerTest, ARefusedCredentialIsARemoteProblemOfItsCode) {
  const GatewayCaller caller(peer_->client({{"VELK_API_KEY", "velk_ak_refused"}}));
  const ProviderError error = failure_of(caller, caller_chat_request());
  ASSERT_TRUE(std::holds_alternative<drune::RemoteProblem>(error.failure())) << error.what();
  EXPECT_EQ(std::get<drune::RemoteProblem>(error.failure()).code, "VELK_AUTH_401_INVALID_TOKEN");
  EXPECT_EQ(std::get<drune::RemoteProblem>(error.failure()).message, "unknown api key");
  EXPECT_TRUE(gateway_requests().empty());
}

TEST_F(GatewayCallerTest, OnlyStatusesFrom200To299AreAnswers) {
  const GatewayCaller caller(ready_token_client());
  const std::string answer = R"({"id":"c","object":"chat.completion","created":1,"model":"m","choices":[{"index":0,)"
                             R"("message":{"role":"assistant","content":"fine"},"finish_reason":"stop"}]})";
  peer_->server().script(kChatRoute, replies({caller_reply(299, answer), caller_reply(300, answer)}));
  EXPECT_EQ(std::get<drune::OpenAiChatResponse>(call(caller, caller_chat_request())).model, "m");
  const ProviderError error = failure_of(caller, caller_chat_request());
  EXPECT_EQ(error.failure(), ProviderError::Failure(map_gateway_error(drune::GatewayDialect::OpenAiChat, 300, answer)));
}

TEST_F(GatewayCallerTest, AnAnswerOfAnotherShapeIsADecodeFailure) {
  peer_->server().script(kChatRoute, replies({caller_reply(200, R"({"answers":{}})")}));
  const ProviderError error = failure_of(GatewayCaller(ready_token_client()), caller_chat_request());
  EXPECT_TRUE(std::holds_alternative<ProviderError::Decode>(error.failure())) << error.what();
}

TEST_F(GatewayCallerTest, SendAndBodyFailuresAreConnectFailures) {
  const GatewayCaller caller(ready_token_client());
  peer_->server().script(kChatRoute,
                         replies({Json{{"status", 200}, {"body", std::string(100, 'x')}, {"close_after", 10}}}));
  EXPECT_EQ(failure_of(caller, caller_chat_request()).failure(), gateway_connect_failure());

  std::string closed_origin;
  {
    PlatformPeer gone("platform_auth");
    closed_origin = gone.origin();
  }
  const VelkClient unreachable =
      build_client(resolve_client_config(EnvSource::fixed({{"VELK_ACCESS_TOKEN", "ready"}}), {}, closed_origin),
                   net::HttpClientOptions{peer_->server().ca_file()});
  EXPECT_EQ(failure_of(GatewayCaller(unreachable), caller_chat_request()).failure(), gateway_connect_failure());
}

TEST_F(GatewayCallerTest, AHeaderValueWithAControlCharacterFailsAtTheSend) {
  const GatewayCaller with_bad_run =
      GatewayCaller(ready_token_client()).with_run_identity("run\r\nx-injected: 1", "uid");
  EXPECT_EQ(failure_of(with_bad_run, caller_chat_request()).failure(), gateway_connect_failure());
  const GatewayCaller caller(ready_token_client());
  EXPECT_EQ(failure_of(caller, caller_chat_request(drune::ProviderName::custom("bad\x01name"))).failure(),
            gateway_connect_failure());
  EXPECT_TRUE(peer_->server().requests().empty());
}

TEST(GatewayFailureTest, PlatformErrorsBecomeRemoteProblemsAndInternalOnesConnect) {
  Json details = Json::object();
  details["reason"] = "cross_origin_url_rejected";
  details["transport"] = "http";
  const spec::VelkError cross_origin(spec::VelkErrorKind::Validation,
                                     "authenticated request URL must match the configured Velk origin", details);
  EXPECT_EQ(gateway_failure_of(cross_origin).failure(),
            (ProviderError::Failure(drune::RemoteProblem{
                "VELK_SPEC_400_VALIDATION", "authenticated request URL must match the configured Velk origin",
                std::string(spec::error_code_remediation(cross_origin)), std::nullopt, 400})));
  details["field"] = "model";
  const spec::VelkError with_field(spec::VelkErrorKind::Validation, "bad", details);
  EXPECT_EQ(std::get<drune::RemoteProblem>(gateway_failure_of(with_field).failure()).field, "model");
  details["field"] = 3;
  const spec::VelkError numeric_field(spec::VelkErrorKind::Validation, "bad", details);
  EXPECT_EQ(std::get<drune::RemoteProblem>(gateway_failure_of(numeric_field).failure()).field, std::nullopt);
  const spec::VelkError internal(spec::VelkErrorKind::Internal, "transport error: refused", Json::object());
  EXPECT_EQ(gateway_failure_of(internal).failure(), gateway_connect_failure());
}

}  // namespace
}  // namespace velk::client
