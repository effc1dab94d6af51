// The exchanges judged as a standard OAuth 2.0 client judges them (refresh
// grant, device flow), against the loopback auth peer.

#include "client/auth/oauth_client_flow.hpp"
#include "auth_fixture.hpp"
#include "base/json/json_writer.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;
using testing::replies;
using testing::token_outcome;

class OAuthClientFlowTest : public testing::AuthPeerTest {
 protected:
  static std::string refresh_outcome(const Json& reply) {
    peer_->server().script("POST /auth/token", replies({reply}));
    return token_outcome([] {
      const TokenResponse response = block(request_refresh_grant(oauth(), "refresh-1"));
      return std::string(response.access_token.view()) + " " + std::to_string(response.expires_in) + " " +
             (response.refresh_token ? std::string(response.refresh_token->view()) : "-");
    });
  }
  static void approve(const std::string& user_code, std::string_view decision) {
    Json order = Json::object();
    order["user_code"] = user_code;
    order["decision"] = std::string(decision);
    const velk::testing::FakeServer& server = peer_->server();
    net::HttpRequest request;
    request.method = "POST";
    request.url = server.url("/auth/test/device");
    request.body = json::compact_json_text(order);
    const net::HttpResponse reply = block(oauth().http->send(std::move(request)));
    ASSERT_EQ(reply.status, 200) << reply.body;
  }
};

Json flow_reply(int status, std::vector<std::pair<std::string, std::string>> headers, std::string body) {
  Json pairs = Json::array();
  for (const auto& [name, value] : headers) pairs.push_back(Json::array({name, value}));
  return Json{{"status", status}, {"headers", pairs}, {"body", std::move(body)}};
}

TEST_F(OAuthClientFlowTest, RepliesAreJudgedInTheStandardClientsOrder) {
  constexpr char kToken[] = R"({"access_token":"a","token_type":"bearer","refresh_token":"r2"})";
  const std::pair<Json, std::string> cases[] = {
      {flow_reply(400, {}, ""), "transport unavailable (http): server returned empty error response"},
      {flow_reply(200, {{"content-type", "text/html"}}, kToken),
       "transport unavailable (http): unexpected response Content-Type: \"text/html\", should be `application/json`"},
      {flow_reply(200, {{"content-type", "application/json"}}, ""),
       "transport unavailable (http): server returned empty response body"},
      // Any token type; no lifetime reads as 0.
      {flow_reply(200, {{"content-type", "APPLICATION/JSON; charset=utf-8"}}, kToken), "token a 0 r2"},
      {flow_reply(200, {}, R"({"access_token":"a","token_type":"mac","expires_in":9,"scope":"x y"})"), "token a 9 -"},
      // A refusal outside the OAuth codes is re-encoded, then read as a
      // problem document: the code member it carried does not survive.
      {flow_reply(400, {}, R"({"error":"invalid_scope","code":"VELK_AUTH_401_TOKEN_EXPIRED","detail":"d"})"),
       "VELK_SPEC_502_UPSTREAM_FAILURE server error: "},
      {flow_reply(400, {}, R"({"error":"invalid_grant","error_description":"reused"})"),
       "VELK_AUTH_401_INVALID_TOKEN reused"},
      // Not a standard error record: the body itself is read.
      {flow_reply(401, {}, R"({"code":"VELK_AUTH_401_TOKEN_EXPIRED","detail":"old"})"),
       "VELK_AUTH_401_TOKEN_EXPIRED old"},
      {flow_reply(503, {}, "<html>down</html>"), "transport unavailable (http): the auth response does not decode: "},
      // A 200 that is no token reply.
      {flow_reply(200, {}, R"({"error":"slow_down"})"),
       "VELK_AUTH_400_DEVICE_AUTHORIZATION the authorization server "
       "refused the request"},
      {flow_reply(200, {}, "not json"), "transport unavailable (http): the auth response does not decode: "},
  };
  for (const auto& [reply, expected] : cases) {
    const std::string outcome = refresh_outcome(reply);
    EXPECT_TRUE(outcome.starts_with(expected)) << outcome << "\nexpected: " << expected;
  }
}

TEST_F(OAuthClientFlowTest, TheRefreshGrantPostsItsThreeMembersAndRotates) {
  const TokenResponse first = block(request_refresh_grant(oauth(), "refresh-start"));
  ASSERT_TRUE(first.refresh_token);
  EXPECT_EQ(PlatformPeer::body_text(token_requests().at(0)),
            "grant_type=refresh_token&refresh_token=refresh-start&client_id=velk-cli");
  EXPECT_EQ(first.expires_in, 3600U);
  // The peer rotates: the spent token is refused, the new one renews.
  EXPECT_EQ(token_outcome(
                [] { return std::string(block(request_refresh_grant(oauth(), "refresh-start")).access_token.view()); }),
            "VELK_AUTH_401_INVALID_TOKEN refresh token unknown, reused or revoked");
  EXPECT_TRUE(block(request_refresh_grant(oauth(), first.refresh_token->view())).refresh_token);
}

// One poll as the login command makes it: the request, then its reply read.
runtime::Task<TokenResponse> poll_device_token(const OAuthClient& client, std::string_view device_code) {
  net::HttpResponse reply = co_await send_device_token_poll(client, device_code);
  co_return read_device_token_reply(reply);
}

TEST_F(OAuthClientFlowTest, ADeviceLoginIsPendingThenSlowedThenApproved) {
  const DeviceAuthorization started = block(request_device_authorization(oauth(), "acme"));
  EXPECT_EQ(PlatformPeer::body_text(peer_->requests_to("POST", "/auth/device_authorization").at(0)),
            "client_id=velk-cli&tenant=acme");
  EXPECT_EQ(started.interval, 1U);
  EXPECT_TRUE(started.verification_uri.ends_with("/device")) << started.verification_uri;
  const auto poll = [&] {
    return token_outcome(
        [&] { return std::string(block(poll_device_token(oauth(), started.device_code.view())).access_token.view()); });
  };
  EXPECT_EQ(poll(), "VELK_AUTH_400_DEVICE_AUTHORIZATION the authorization server refused the request");
  try {
    block(poll_device_token(oauth(), started.device_code.view()));
    ADD_FAILURE() << "a token came back";
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(json::compact_json_text(error.details()), R"({"error":"slow_down"})");
  }
  EXPECT_EQ(PlatformPeer::body_text(token_requests().at(0)),
            "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&device_code=" +
                std::string(started.device_code.view()) + "&client_id=velk-cli");
  approve(started.user_code, "approve");
  EXPECT_TRUE(poll().starts_with("token issued-")) << poll();
}

TEST_F(OAuthClientFlowTest, DeniedAndExpiredDeviceLoginsAreTheirRefusals) {
  for (const auto& [decision, code] : {std::pair{"deny", "access_denied"}, std::pair{"expire", "expired_token"}}) {
    const DeviceAuthorization started = block(request_device_authorization(oauth(), "acme"));
    approve(started.user_code, decision);
    try {
      block(poll_device_token(oauth(), started.device_code.view()));
      ADD_FAILURE() << "a token came back";
    } catch (const spec::VelkError& error) {
      EXPECT_EQ(spec::error_code_str(error), "VELK_AUTH_400_DEVICE_AUTHORIZATION");
      EXPECT_EQ(error.details().at("error"), code);
    }
  }
}

TEST_F(OAuthClientFlowTest, TheDeviceAuthorizationRecordTakesTheOtherUriNameAndTheDefaultInterval) {
  peer_->server().script(
      "POST /auth/device_authorization",
      replies({flow_reply(200, {},
                          R"({"device_code":"d","user_code":"U","verification_url":"https://v.example/x",)"
                          R"("expires_in":300,"extra":[1]})")}));
  const DeviceAuthorization read = block(request_device_authorization(oauth(), "acme"));
  EXPECT_EQ(read.verification_uri, "https://v.example/x");
  EXPECT_FALSE(read.verification_uri_complete);
  EXPECT_EQ(read.interval, 5U);
  EXPECT_EQ(read.expires_in, 300U);
}

}  // namespace
}  // namespace velk::client
