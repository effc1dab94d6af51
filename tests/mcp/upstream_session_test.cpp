#include <gtest/gtest.h>

#include "mcp/jsonrpc/request_failure.hpp"
#include "mcp/upstream/upstream_session.hpp"
#include "mcp_test_support.hpp"

namespace velk::mcp {
namespace {

using client::testing::block;
using client::testing::PlatformPeer;
using client::testing::replies;
using testing::event_stream_reply;
using testing::json_reply;
using testing::request_body;
using testing::result_answer;

Json discover_result(Json versions = Json::array({"2026-07-28"})) {
  return {{"supportedVersions", std::move(versions)},
          {"capabilities", {{"tools", Json::object()}}},
          {"instructions", "use the tools"},
          {"_meta", {{"io.modelcontextprotocol/serverInfo", {{"name", "platform"}, {"version", "9"}}}}}};
}

Json session_header(std::string_view id) { return Json::array({Json::array({"mcp-session-id", id})}); }

class UpstreamSessionTest : public client::testing::PlatformPeerSuite<"platform_auth"> {
 protected:
  static std::shared_ptr<UpstreamSession> session() {
    return std::make_shared<UpstreamSession>(VelkMcpHttpClient(peer_->client({{"VELK_API_KEY", "velk_ak_mcp"}})),
                                             peer_->server().url("/mcp"));
  }
  static void open(UpstreamSession& upstream, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    block(upstream.open(limit));
  }
  static Json request(UpstreamSession& upstream, std::string method, std::optional<Json> params) {
    return block(upstream.request(std::move(method), std::move(params)));
  }
  static RequestFailure request_failure(UpstreamSession& upstream, std::string method) {
    try {
      request(upstream, std::move(method), std::nullopt);
    } catch (const RequestFailure& failure) {
      return failure;
    }
    ADD_FAILURE() << "the request succeeded";
    return RequestFailure::transport_closed();
  }
  static std::string handshake_failure(UpstreamSession& upstream, std::chrono::milliseconds limit) {
    try {
      open(upstream, limit);
    } catch (const HandshakeFailure& failure) {
      return failure.what();
    }
    return "opened";
  }
  static Json posts() { return peer_->requests_to("POST", "/mcp"); }
};

TEST_F(UpstreamSessionTest, DiscoversThenSendsEachRequestWithItsOwnProtocolMetadata) {
  peer_->server().script("POST /mcp", replies({json_reply(200, result_answer(0, discover_result())),
                                               event_stream_reply({result_answer(1, {{"tools", Json::array()}})})}));
  const auto upstream = session();
  open(*upstream);
  EXPECT_EQ(upstream->server_description().instructions, "use the tools");
  EXPECT_EQ(upstream->server_description().identity["name"], "platform");

  const Json params = {{"name", "search docs"}, {"arguments", {{"q", 1}}}, {"_meta", {{"progressToken", 7}}}};
  EXPECT_EQ(request(*upstream, "tools/call", params), Json({{"tools", Json::array()}}));

  const Json sent = posts();
  ASSERT_EQ(sent.size(), 2U);
  const Json discover = request_body(sent[0]);
  EXPECT_EQ(discover["method"], "server/discover");
  EXPECT_EQ(discover["params"]["_meta"]["io.modelcontextprotocol/protocolVersion"], "2026-07-28");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "mcp-method"), "server/discover");

  const Json call = request_body(sent[1]);
  EXPECT_EQ(call["params"]["name"], "search docs");
  EXPECT_EQ(call["params"]["_meta"]["progressToken"], 7);
  EXPECT_EQ(call["params"]["_meta"]["io.modelcontextprotocol/protocolVersion"], "2026-07-28");
  EXPECT_EQ(call["params"]["_meta"]["io.modelcontextprotocol/clientCapabilities"], Json::object());
  EXPECT_EQ(PlatformPeer::header_value(sent[1], "mcp-protocol-version"), "2026-07-28");
  EXPECT_EQ(PlatformPeer::header_value(sent[1], "mcp-method"), "tools/call");
  EXPECT_EQ(PlatformPeer::header_value(sent[1], "mcp-name"), "search docs");
}

TEST_F(UpstreamSessionTest, TheHandshakeFailsWithTheCauseOfEachRefusal) {
  const Json error = {{"jsonrpc", "2.0"}, {"id", 0}, {"error", {{"code", -32601}, {"message", "no"}}}};
  const std::vector<std::pair<Json, std::string>> cases = {
      {json_reply(200, result_answer(0, discover_result(Json::array({"2025-11-25"})))),
       "no compatible protocol version (client: 2026-07-28, server: [\"2025-11-25\"])"},
      {json_reply(400, error), "JSON-RPC error: {\"code\":-32601,\"message\":\"no\"}"},
      {json_reply(200, result_answer(0, {{"tools", 1}})), "expect initialized result, but received: {\"tools\":1}"},
      {{{"status", 202}}, "connection closed: discover response"},
      {testing::problem_reply(503),
       "Send message error HTTP 503 Service Unavailable: {\"title\":\"refused\"}, when send discover request"},
  };
  for (const auto& [reply, cause] : cases) {
    peer_->server().reset();
    peer_->server().script("POST /mcp", replies({reply}));
    const auto upstream = session();
    EXPECT_EQ(handshake_failure(*upstream, std::chrono::seconds(10)), cause);
  }
}

TEST_F(UpstreamSessionTest, TheHandshakeIsBoundInTime) {
  Json stalled = json_reply(200, result_answer(0, discover_result()));
  stalled["delay"] = 5;
  peer_->server().script("POST /mcp", replies({stalled}));
  const auto upstream = session();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(handshake_failure(*upstream, std::chrono::milliseconds(300)), "request timeout after 300ms");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST_F(UpstreamSessionTest, AnEndedServerSessionIsOpenedAgain) {
  // The 404 of a server that ended the session: a bare problem, or the
  // JSON-RPC error answer without an id that session managers send.
  const Json session_not_found = {
      {"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32600}, {"message", "Session not found"}}}};
  for (const Json& ended : {testing::problem_reply(404), json_reply(404, session_not_found)}) {
    peer_->server().reset();
    peer_->server().script("POST /mcp",
                           replies({json_reply(200, result_answer(0, discover_result()), session_header("first")),
                                    json_reply(200, result_answer(1, {{"tools", Json::array()}})), ended,
                                    json_reply(200, result_answer(0, discover_result()), session_header("second")),
                                    json_reply(200, result_answer(3, {{"tools", Json::array()}}))}));
    const auto upstream = session();
    open(*upstream);
    request(*upstream, "tools/list", std::nullopt);
    const RequestFailure lost = request_failure(*upstream, "tools/list");
    EXPECT_EQ(
        lost.error(),
        (JsonRpcError{-32603, "streamable HTTP session was re-initialized before the response arrived", std::nullopt}))
        << ended.dump();
    EXPECT_EQ(request(*upstream, "tools/list", std::nullopt), Json({{"tools", Json::array()}}));

    const Json sent = posts();
    ASSERT_EQ(sent.size(), 5U);
    EXPECT_EQ(PlatformPeer::header_value(sent[1], "mcp-session-id"), "first");
    EXPECT_EQ(PlatformPeer::header_value(sent[2], "mcp-session-id"), "first");
    EXPECT_EQ(PlatformPeer::header_value(sent[3], "mcp-session-id"), "<0 headers>");
    EXPECT_EQ(request_body(sent[3]), request_body(sent[0]));
    EXPECT_EQ(PlatformPeer::header_value(sent[4], "mcp-session-id"), "second");

    block(upstream->close());
    const Json deleted = peer_->requests_to("DELETE", "/mcp");
    ASSERT_EQ(deleted.size(), 1U);
    EXPECT_EQ(PlatformPeer::header_value(deleted[0], "mcp-session-id"), "second");
    EXPECT_EQ(request_failure(*upstream, "tools/list").kind(), RequestFailureKind::TransportClosed);
  }
}

TEST_F(UpstreamSessionTest, AStreamEndingBeforeItsAnswerIsAnsweredLocally) {
  const Json progress = {{"jsonrpc", "2.0"}, {"method", "notifications/progress"}, {"params", {{"progress", 1}}}};
  peer_->server().script(
      "POST /mcp", replies({json_reply(200, result_answer(0, discover_result())), event_stream_reply({progress})}));
  const auto upstream = session();
  open(*upstream);
  const RequestFailure failure = request_failure(*upstream, "tools/call");
  EXPECT_EQ(failure.error(), (JsonRpcError{-32603, "streamable HTTP response stream closed before its final response",
                                           Json{{"io.modelcontextprotocol/transportClosed", true}}}));
}

TEST_F(UpstreamSessionTest, AFailedPostIsATransportSendError) {
  peer_->server().script("POST /mcp",
                         replies({json_reply(200, result_answer(0, discover_result())), testing::problem_reply(500)}));
  const auto upstream = session();
  open(*upstream);
  const RequestFailure failure = request_failure(*upstream, "tools/list");
  EXPECT_EQ(failure.kind(), RequestFailureKind::TransportSend);
  EXPECT_EQ(std::string(failure.what()),
            "Transport send error: HTTP 500 Internal Server Error: {\"title\":\"refused\"}");
}

}  // namespace
}  // namespace velk::mcp
