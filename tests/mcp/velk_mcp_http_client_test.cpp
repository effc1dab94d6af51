#include <gtest/gtest.h>

#include "base/runtime/trace_scope.hpp"
#include "mcp/http/transport_failure.hpp"
#include "mcp/http/velk_mcp_http_client.hpp"
#include "mcp_test_support.hpp"

namespace velk::mcp {
namespace {

using client::testing::block;
using client::testing::PlatformPeer;
using client::testing::replies;
using testing::json_reply;
using testing::problem_reply;
using testing::result_answer;

const Json kPing = {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "ping"}};

class VelkMcpHttpClientTest : public client::testing::PlatformPeerSuite<"platform_auth"> {
 protected:
  static VelkMcpHttpClient client(std::map<std::string, std::string> env = {{"VELK_API_KEY", "velk_ak_mcp"}}) {
    return VelkMcpHttpClient(peer_->client(std::move(env)));
  }
  static PostAnswer post(const VelkMcpHttpClient& http, HeaderMap headers = {}) {
    return block(http.post_mcp_message(peer_->server().url("/mcp"), kPing, std::nullopt, std::nullopt,
                                       std::move(headers), std::chrono::seconds(10)));
  }
  static TransportFailure post_failure(const VelkMcpHttpClient& http) {
    try {
      post(http);
    } catch (const TransportFailure& failure) {
      return failure;
    }
    ADD_FAILURE() << "the post succeeded";
    return TransportFailure(TransportFailureKind::HttpClient, "none");
  }
  static Json mcp_requests() { return peer_->requests_to("POST", "/mcp"); }
  static std::string header(const Json& request, std::string_view name) {
    return PlatformPeer::header_value(request, name);
  }
};

TEST_F(VelkMcpHttpClientTest, SendsThePlatformHeadersWithTheMessage) {
  peer_->server().script("POST /mcp", replies({json_reply(200, result_answer(1, Json::object()))}));
  const PostAnswer answer = post(client());
  ASSERT_EQ(answer.kind, PostAnswer::Kind::Message);
  EXPECT_EQ(answer.messages.at(0), result_answer(1, Json::object()));

  const Json sent = mcp_requests().at(0);
  EXPECT_TRUE(header(sent, "x-velk-access-token").starts_with("Bearer issued-"));
  EXPECT_EQ(header(sent, "velk-request-id").size(), 36U);
  EXPECT_EQ(header(sent, "traceparent"), "<0 headers>");
  EXPECT_EQ(header(sent, "accept"), "application/json, text/event-stream");
  EXPECT_EQ(header(sent, "content-type"), "application/json");
  EXPECT_EQ(testing::request_body(sent), kPing);
}

TEST_F(VelkMcpHttpClientTest, KeepsTheCallersRequestIdAndTraceButNeverItsToken) {
  peer_->server().script("POST /mcp", replies({json_reply(200, result_answer(1, Json::object()))}));
  HeaderMap headers;
  put_header(headers, "x-velk-access-token", "Bearer stale");
  put_header(headers, "velk-request-id", "given-id");
  put_header(headers, "traceparent", "00-0af7651916cd43dd8448eb211c80319c-b7ad6b7169203331-01");
  put_header(headers, "mcp-protocol-version", "2026-07-28");
  post(client(), std::move(headers));

  const Json sent = mcp_requests().at(0);
  EXPECT_TRUE(header(sent, "x-velk-access-token").starts_with("Bearer issued-"));
  EXPECT_EQ(header(sent, "velk-request-id"), "given-id");
  EXPECT_EQ(header(sent, "traceparent"), "00-0af7651916cd43dd8448eb211c80319c-b7ad6b7169203331-01");
  EXPECT_EQ(header(sent, "tracestate"), "<0 headers>");
  EXPECT_EQ(header(sent, "mcp-protocol-version"), "2026-07-28");
}

TEST_F(VelkMcpHttpClientTest, AddsTheCurrentTraceWhenASpanIsCurrent) {
  peer_->server().script("POST /mcp", replies({json_reply(200, result_answer(1, Json::object()))}));
  runtime::SpanContext span;
  for (std::uint8_t i = 0; i < 16; ++i) span.trace_id[i] = static_cast<std::uint8_t>(i * 17);
  for (std::uint8_t i = 0; i < 8; ++i) span.span_id[i] = static_cast<std::uint8_t>(0xA0 + i);
  span.trace_flags = 1;
  span.trace_state = "vendor=1";
  const runtime::TraceScope scope(runtime::make_trace_context(span));
  post(client());
  const Json sent = mcp_requests().at(0);
  EXPECT_EQ(header(sent, "traceparent"), "00-00112233445566778899aabbccddeeff-a0a1a2a3a4a5a6a7-01");
  EXPECT_EQ(header(sent, "tracestate"), "vendor=1");
}

TEST_F(VelkMcpHttpClientTest, A401IsSentOnceMoreWithAReplacedToken) {
  peer_->server().script("POST /mcp", replies({problem_reply(401), json_reply(200, result_answer(1, {{"ok", true}}))}));
  const PostAnswer answer = post(client());
  EXPECT_EQ(answer.messages.at(0)["result"], Json({{"ok", true}}));

  const Json sent = mcp_requests();
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_NE(header(sent[0], "x-velk-access-token"), header(sent[1], "x-velk-access-token"));
  EXPECT_TRUE(header(sent[1], "x-velk-access-token").starts_with("Bearer issued-"));
  EXPECT_EQ(header(sent[0], "velk-request-id"), header(sent[1], "velk-request-id"));
}

TEST_F(VelkMcpHttpClientTest, ASecond401IsTheFailureAndNothingMoreIsSent) {
  peer_->server().script("POST /mcp", replies({problem_reply(401), problem_reply(401), problem_reply(401)}));
  const TransportFailure failure = post_failure(client());
  EXPECT_EQ(failure.kind(), TransportFailureKind::UnexpectedResponse);
  EXPECT_EQ(std::string(failure.what()), "HTTP 401 Unauthorized: {\"title\":\"refused\"}");
  EXPECT_EQ(mcp_requests().size(), 2U);
}

TEST_F(VelkMcpHttpClientTest, OtherRefusalsAreReturnedAfterOneAttempt) {
  for (const int status : {403, 404, 500}) {
    peer_->server().reset();
    peer_->server().script("POST /mcp", replies({problem_reply(status), json_reply(200, Json::object())}));
    EXPECT_EQ(mcp_error_http_status(post_failure(client())), status);
    EXPECT_EQ(mcp_requests().size(), 1U) << status;
  }
}

TEST_F(VelkMcpHttpClientTest, AChallengeIsNotAnsweredWithANewToken) {
  Json challenge = problem_reply(401);
  challenge["headers"].push_back(Json::array({"www-authenticate", "Bearer realm=\"velk\""}));
  peer_->server().script("POST /mcp", replies({challenge, json_reply(200, Json::object())}));
  const TransportFailure failure = post_failure(client());
  EXPECT_EQ(failure.kind(), TransportFailureKind::AuthorizationRequired);
  EXPECT_EQ(mcp_error_http_status(failure), std::nullopt);
  EXPECT_EQ(mcp_requests().size(), 1U);
}

TEST_F(VelkMcpHttpClientTest, AnErrorAnswerWithARefusedStatusIsTheMessage) {
  const Json error = {{"jsonrpc", "2.0"}, {"id", 1}, {"error", {{"code", -32601}, {"message", "Method not found"}}}};
  peer_->server().script("POST /mcp", replies({json_reply(404, error)}));
  const PostAnswer answer = post(client());
  EXPECT_EQ(answer.messages.at(0), error);
}

TEST_F(VelkMcpHttpClientTest, A404ToASessionEndsItWhateverItsBody) {
  const Json session_not_found = {
      {"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32600}, {"message", "Session not found"}}}};
  for (const Json& reply : {json_reply(404, session_not_found), problem_reply(404)}) {
    peer_->server().reset();
    peer_->server().script("POST /mcp", replies({reply}));
    try {
      block(client().post_mcp_message(peer_->server().url("/mcp"), kPing, "s-1", std::nullopt, {},
                                      std::chrono::seconds(10)));
      ADD_FAILURE() << "the post succeeded: " << reply.dump();
    } catch (const TransportFailure& failure) {
      EXPECT_EQ(failure.kind(), TransportFailureKind::SessionExpired) << reply.dump();
    }
  }
}

TEST_F(VelkMcpHttpClientTest, TheEventStreamHandsOverEachEventAsItArrives) {
  const Json stream = {{"status", 200},
                       {"headers", Json::array({Json::array({"content-type", "text/event-stream"})})},
                       {"chunks", Json::array({{{"data", "id: 4\ndata: {\"a\":1}\n\n"}, {"delay", 0}},
                                               {{"data", "id: 5\ndata: {\"b\":2}\n\n"}, {"delay", 0.05}}})}};
  peer_->server().script("GET /mcp", replies({problem_reply(401), stream, problem_reply(405)}));
  std::vector<std::pair<std::string, std::string>> events;
  const VelkMcpHttpClient http = client();
  block(http.open_mcp_event_stream(
      peer_->server().url("/mcp"), "s-1", "3", std::nullopt, {},
      [&](const net::SseEvent& event) { events.emplace_back(std::string(event.id), std::string(event.data)); }));
  EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"4", "{\"a\":1}"}, {"5", "{\"b\":2}"}}));
  const Json sent = peer_->requests_to("GET", "/mcp");
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(header(sent[1], "last-event-id"), "3");
  EXPECT_EQ(header(sent[1], "mcp-session-id"), "s-1");
  EXPECT_EQ(header(sent[1], "accept"), "text/event-stream");

  try {
    block(http.open_mcp_event_stream(peer_->server().url("/mcp"), "s-1", std::nullopt, std::nullopt, {},
                                     [](const net::SseEvent&) {}));
    FAIL() << "opened";
  } catch (const TransportFailure& failure) {
    EXPECT_EQ(mcp_error_http_status(failure), 405);
  }
}

TEST_F(VelkMcpHttpClientTest, NoTokenMeansNoRequest) {
  const std::vector<std::pair<std::map<std::string, std::string>, std::string>> cases = {
      {{{"VELK_ACCESS_TOKEN", "bad\ntoken"}},
       "[VELK_SPEC_500_INTERNAL] velk header value is not valid for transport: failed to parse header value"},
      {{{"VELK_API_KEY", "velk_ak_refused"}}, "[VELK_"},
  };
  for (const auto& [env, text] : cases) {
    const TransportFailure failure = post_failure(client(env));
    EXPECT_EQ(failure.kind(), TransportFailureKind::Platform);
    EXPECT_TRUE(std::string(failure.what()).starts_with(text)) << failure.what();
    EXPECT_EQ(std::string(failure.what()).find("bad\ntoken"), std::string::npos);
  }
  EXPECT_EQ(mcp_requests().size(), 0U);
}

}  // namespace
}  // namespace velk::mcp
