#include <gtest/gtest.h>

#include <asio/experimental/awaitable_operators.hpp>

#include "base/json/json_reader.hpp"
#include "client/auth/token_state.hpp"
#include "client/error/client_error.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;
using testing::replies;
using testing::token_reply;

constexpr std::string_view kTokenRoute = "POST /auth/token";
constexpr char kApiKeyExchangeForm[] =
    "client_id=velk-cli&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Atoken-exchange"
    "&subject_token=velk_ak_test&subject_token_type=urn%3Avelk%3Aoauth%3Atoken-type%3Aapi_key";

class TokenStateTest : public testing::PlatformPeerSuite<"platform_auth"> {
 protected:
  static VelkClient api_key_client(std::string key = "velk_ak_test") { return peer_->client({{"VELK_API_KEY", key}}); }
  static std::string current(const VelkClient& client) {
    return std::string(block(current_access_token(client.token_state())).view());
  }
  static std::string refresh(const VelkClient& client) {
    return std::string(block(refresh_access_token(client.token_state())).view());
  }
  static Json token_requests() { return peer_->requests_to("POST", "/auth/token"); }
  static std::string form_of(std::size_t index) { return PlatformPeer::body_text(token_requests().at(index)); }
};

TEST_F(TokenStateTest, AnApiKeyIsExchangedOnceAndTheTokenReused) {
  const VelkClient client = api_key_client();
  const std::string first = current(client);
  EXPECT_TRUE(first.starts_with("issued-")) << first;
  EXPECT_EQ(current(client), first);
  const Json sent = token_requests();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(PlatformPeer::body_text(sent[0]), kApiKeyExchangeForm);
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "accept"), "application/json");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "x-velk-access-token"), "<0 headers>");
}

TEST_F(TokenStateTest, ClonesShareTheCache) {
  const VelkClient client = api_key_client();
  const VelkClient clone = client;
  const std::string first = current(client);
  EXPECT_EQ(current(clone), first);
  EXPECT_EQ(token_requests().size(), 1U);
}

TEST_F(TokenStateTest, TwoClonesAskingAtOnceCauseOneMint) {
  Json slow = token_reply("slow-token", 3600);
  slow["delay"] = 0.3;
  peer_->server().script(kTokenRoute, replies({slow}));
  const VelkClient client = api_key_client();
  const VelkClient clone = client;
  auto both = [](VelkClient a, VelkClient b) -> runtime::Task<std::pair<std::string, std::string>> {
    using namespace asio::experimental::awaitable_operators;
    auto [first, second] = co_await (current_access_token(a.token_state()) && current_access_token(b.token_state()));
    co_return std::pair{std::string(first.view()), std::string(second.view())};
  };
  const auto [first, second] = block(both(client, clone));
  EXPECT_EQ(first, "slow-token");
  EXPECT_EQ(second, "slow-token");
  EXPECT_EQ(token_requests().size(), 1U);
}

TEST_F(TokenStateTest, ATokenIsReusedOnlyWhileMoreThanThirtySecondsRemain) {
  // 30 seconds of life: stale at once, so each call mints.
  peer_->server().script(kTokenRoute, replies({token_reply("short-1", 30), token_reply("short-2", 30)}));
  const VelkClient short_lived = api_key_client();
  EXPECT_EQ(current(short_lived), "short-1");
  EXPECT_EQ(current(short_lived), "short-2");
  peer_->server().reset();
  // A few seconds beyond the margin: reused.
  peer_->server().script(kTokenRoute, replies({token_reply("long", 35)}));
  const VelkClient long_lived = api_key_client();
  EXPECT_EQ(current(long_lived), "long");
  EXPECT_EQ(current(long_lived), "long");
  EXPECT_EQ(token_requests().size(), 1U);
}

TEST(TokenExpiryTest, FreshnessEndsExactlyThirtySecondsBeforeExpiry) {
  const time::UtcInstant expiry{1'800'000'000, 500};
  const CachedToken token{net::SensitiveText("t"), expiry};
  EXPECT_FALSE(token_expires_soon(token, {expiry.seconds - 31, 500}));
  EXPECT_FALSE(token_expires_soon(token, {expiry.seconds - 30, 499}));
  EXPECT_TRUE(token_expires_soon(token, {expiry.seconds - 30, 500}));
  EXPECT_TRUE(token_expires_soon(token, {expiry.seconds + 10, 0}));
}

TEST(TokenExpiryTest, LifetimesTooLongForTheClockGiveTheLatestExpiry) {
  const time::UtcInstant now{1'800'000'000, 7};
  EXPECT_EQ(expiry_from_expires_in(0, now), now);
  EXPECT_EQ(expiry_from_expires_in(3600, now), (time::UtcInstant{1'800'003'600, 7}));
  const time::UtcInstant latest = latest_token_expiry();
  EXPECT_EQ(latest.nanos, 999'999'999U);
  EXPECT_EQ(expiry_from_expires_in(10'000'000'000'000ULL, now), latest);
  EXPECT_EQ(expiry_from_expires_in(9'223'372'036'854'775ULL, now), latest);
  EXPECT_EQ(expiry_from_expires_in(~0ULL, now), latest);
}

TEST_F(TokenStateTest, RefreshMintsEvenWhileTheCachedTokenIsFresh) {
  const VelkClient client = api_key_client();
  const std::string first = current(client);
  const std::string renewed = refresh(client);
  EXPECT_NE(renewed, first);
  EXPECT_EQ(current(client), renewed);
  EXPECT_EQ(token_requests().size(), 2U);
}

TEST_F(TokenStateTest, AFailedRefreshDropsTheRefusedToken) {
  const VelkClient client = api_key_client();
  const std::string first = current(client);
  peer_->server().script(
      kTokenRoute,
      replies({{{"status", 400}, {"body", R"({"error":"invalid_grant","error_description":"revoked"})"}}}));
  try {
    refresh(client);
    ADD_FAILURE() << "the refresh succeeded";
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(spec::error_code_str(error), "VELK_AUTH_401_INVALID_TOKEN");
    EXPECT_EQ(error.message(), "revoked");
  }
  // The refused token is not handed out again: the next call mints.
  const std::string next = current(client);
  EXPECT_NE(next, first);
  EXPECT_EQ(token_requests().size(), 3U);
}

TEST_F(TokenStateTest, AReadyAccessTokenIsUsedAsItIsWithoutARequest) {
  const VelkClient client = peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}});
  EXPECT_EQ(current(client), "ready-token");
  EXPECT_EQ(refresh(client), "ready-token");
  EXPECT_TRUE(peer_->server().requests().empty());
}

TEST_F(TokenStateTest, AWorkloadTokenGoesByTheJwtBearerGrantWithItsTenant) {
  const VelkClient client = peer_->client({{"VELK_WORKLOAD_TOKEN", "wl.jwt"}, {"VELK_TENANT", "acme-1"}});
  EXPECT_TRUE(current(client).starts_with("issued-"));
  EXPECT_EQ(form_of(0),
            "client_id=velk-cli&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer"
            "&assertion=wl.jwt&tenant=acme-1");
}

TEST_F(TokenStateTest, AWorkloadTenantOutsideTheSlugRuleIsRefusedBeforeSending) {
  for (const std::string& tenant : std::vector<std::string>{"Acme", std::string(64, 'a'), "caf\xc3\xa9"}) {
    const VelkClient client = peer_->client({{"VELK_WORKLOAD_TOKEN", "wl.jwt"}, {"VELK_TENANT", tenant}});
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        current(client);
        ADD_FAILURE() << tenant;
      } catch (const ClientError& error) {
        EXPECT_EQ(error.failure(),
                  ClientError::Failure(ClientError::ConfigInvalid{
                      "tenant", "invalid workload tenant slug: tenant slug must match [a-z0-9][a-z0-9_-]{0,62}"}));
      }
    }
  }
  EXPECT_TRUE(peer_->server().requests().empty());
}

TEST_F(TokenStateTest, ADelegatedClientExchangesTheSubjectWithTheActorsToken) {
  const VelkClient actor = api_key_client();
  const VelkClient delegated = block(client_on_behalf_of(actor, net::SensitiveText("user token"), TokenAudience::Velk));
  const Json sent = token_requests();
  ASSERT_EQ(sent.size(), 2U);
  const std::string actor_token = current(actor);
  EXPECT_EQ(PlatformPeer::body_text(sent[0]), kApiKeyExchangeForm);
  EXPECT_EQ(PlatformPeer::body_text(sent[1]),
            "client_id=velk-cli&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Atoken-exchange"
            "&subject_token=user+token&subject_token_type=urn%3Aietf%3Aparams%3Aoauth%3Atoken-type%3Aaccess_token"
            "&actor_token=" +
                actor_token +
                "&actor_token_type=urn%3Aietf%3Aparams%3Aoauth%3Atoken-type%3Aaccess_token&audience=velk");
  const std::string delegated_token = current(delegated);
  EXPECT_NE(delegated_token, actor_token);
  EXPECT_EQ(delegated.origin(), actor.origin());
  EXPECT_EQ(token_requests().size(), 2U);
}

TEST_F(TokenStateTest, ARefusedSubjectFailsTheDelegationAndLeavesTheActorUsable) {
  const VelkClient actor = api_key_client();
  const std::string actor_token = current(actor);
  try {
    block(client_on_behalf_of(actor, net::SensitiveText("refused subject"), TokenAudience::Gandrel));
    ADD_FAILURE() << "the delegation succeeded";
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(spec::error_code_str(error), "VELK_AUTH_401_INVALID_TOKEN");
  }
  EXPECT_EQ(current(actor), actor_token);
  EXPECT_EQ(token_requests().size(), 2U);
}

TEST_F(TokenStateTest, RefusalsAndUnreadableRepliesBecomeTheirFailures) {
  struct Case {
    Json reply;
    std::string expected;
  };
  const Case cases[] = {
      {{{"status", 502}, {"body", "<html>bad gateway</html>"}},
       "client: transport unavailable (http): the auth response does not decode: "},
      {{{"status", 200}, {"body", ""}}, "client: transport unavailable (http): the auth response does not decode: "},
      {{{"status", 200}, {"body", R"({"access_token":"a","token_type":"bearer","expires_in":1})"}},
       "client: transport unavailable (http): the auth response does not decode: "},
      {{{"status", 200}, {"body", R"({"access_token":"a","token_type":"Bearer"})"}},
       "client: transport unavailable (http): the auth response does not decode: missing field `expires_in`"},
      {{{"status", 200}, {"body", R"({"access_token":"a","access_token":"b","token_type":"Bearer","expires_in":1})"}},
       "client: transport unavailable (http): the auth response does not decode: duplicate field `access_token`"},
      {{{"status", 200}, {"body", R"({"access_token":"a","token_type":"Bearer","expires_in":-1})"}},
       "client: transport unavailable (http): the auth response does not decode: "},
      {{{"status", 200}, {"body", R"({"access_token":"a","token_type":"Bearer","expires_in":1} {})"}},
       "client: transport unavailable (http): the auth response does not decode: "},
      {{{"status", 302},
        {"headers", Json::array({Json::array({"location", "/elsewhere"})})},
        {"body", R"({"error":"invalid_client"})"}},
       "platform: VELK_AUTH_401_UNAUTHENTICATED"},
      {{{"status", 401}, {"body", R"({"code":"VELK_AUTH_401_TOKEN_EXPIRED","detail":"old"})"}},
       "platform: VELK_AUTH_401_TOKEN_EXPIRED"},
  };
  for (const Case& c : cases) {
    peer_->server().script(kTokenRoute, replies({c.reply}));
    std::string outcome;
    try {
      outcome = "token " + current(api_key_client());
    } catch (const ClientError& error) {
      outcome = std::string("client: ") + error.what();
    } catch (const spec::VelkError& error) {
      outcome = "platform: " + std::string(spec::error_code_str(error));
    }
    EXPECT_TRUE(outcome.starts_with(c.expected)) << outcome;
  }
}

TEST_F(TokenStateTest, ARefreshTokenAndUnknownMembersOfTheReplyAreAccepted) {
  peer_->server().script(
      kTokenRoute,
      replies({{{"status", 200},
                {"body", R"({"scope":{"any":[1]},"access_token":"a","token_type":"Bearer","expires_in":60,)"
                         R"("refresh_token":"r","issued_token_type":null})"}}}));
  EXPECT_EQ(current(api_key_client()), "a");
}

TEST_F(TokenStateTest, AnUnreachableTokenEndpointIsATransportFailure) {
  std::string closed_origin;
  {
    PlatformPeer gone("platform_auth");
    closed_origin = gone.origin();
  }
  ClientConfig config = resolve_client_config(EnvSource::fixed({{"VELK_API_KEY", "velk_ak_test"}}), {}, closed_origin);
  const VelkClient client = build_client(std::move(config));
  try {
    current(client);
    ADD_FAILURE() << "a token came back";
  } catch (const ClientError& error) {
    ASSERT_TRUE(std::holds_alternative<ClientError::Transport>(error.failure())) << error.what();
    EXPECT_EQ(std::get<ClientError::Transport>(error.failure()).transport, "http");
  }
}

TEST_F(TokenStateTest, TheFormEncodingReadsBackThroughPythonsFormReader) {
  const VelkClient client = api_key_client();
  const std::string assertion = "a b&c=d+e/f%g*h-i.j_k~l \xc3\xa9\xe2\x82\xac";
  const TokenResponse reply = block(request_token(client.token_state().oauth(), "/auth/form-echo",
                                                  JwtBearerGrant{assertion, std::string_view("t=1")}));
  const Json pairs = json::parse_json_text(reply.access_token.view());
  EXPECT_EQ(pairs, json::parse_json_text(R"([["client_id","velk-cli"],)"
                                         R"(["grant_type","urn:ietf:params:oauth:grant-type:jwt-bearer"],)"
                                         R"(["assertion","a b&c=d+e/f%g*h-i.j_k~l \u00e9\u20ac"],["tenant","t=1"]])"));
}

}  // namespace
}  // namespace velk::client
