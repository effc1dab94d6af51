// Each grant's form as the peer receives it, and the platform administration
// client's exchange at its own path.

#include "auth_fixture.hpp"
#include "client/auth/token_endpoint.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;
using testing::token_outcome;

class TokenGrantFormTest : public testing::AuthPeerTest {};

constexpr char kExchange[] = "client_id=velk-cli&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Atoken-exchange";
constexpr char kAccessType[] = "urn%3Aietf%3Aparams%3Aoauth%3Atoken-type%3Aaccess_token";

TEST_F(TokenGrantFormTest, EachGrantPostsItsMembersInOrder) {
  const std::string access_type(kAccessType);
  const std::pair<TokenGrant, std::string> cases[] = {
      {AuthorizationCodeGrant{"code-1", "http://127.0.0.1:9/cb", "verifier~1"},
       "client_id=velk-cli&grant_type=authorization_code&code=code-1&redirect_uri=http%3A%2F%2F127.0.0.1%3A9%2Fcb"
       "&code_verifier=verifier%7E1"},
      {RefreshTokenGrant{"refresh-7"}, "client_id=velk-cli&grant_type=refresh_token&refresh_token=refresh-7"},
      {DeviceCodeGrant{"device-x"},
       "client_id=velk-cli&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&device_code=device-x"},
      {TokenExchangeGrant{"subject", TokenTypeIdentifier::AccessToken, std::nullopt, std::nullopt, std::nullopt},
       std::string(kExchange) + "&subject_token=subject&subject_token_type=" + access_type},
      {TokenExchangeGrant{"subject", TokenTypeIdentifier::AccessToken, std::nullopt, TokenTypeIdentifier::AccessToken,
                          TokenAudience::Gandrel},
       std::string(kExchange) + "&subject_token=subject&subject_token_type=" + access_type +
           "&actor_token_type=" + access_type + "&audience=gandrel"},
      {JwtBearerGrant{"a.b.c", std::nullopt},
       "client_id=velk-cli&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer&assertion=a.b.c"},
  };
  for (const auto& [grant, form] : cases) {
    peer_->server().reset();
    const std::string outcome = token_outcome([&, &grant = grant] {
      return std::string(block(request_token(oauth(), kTokenEndpointPath, grant)).access_token.view());
    });
    const Json sent = token_requests();
    ASSERT_EQ(sent.size(), 1U) << form;
    EXPECT_EQ(PlatformPeer::body_text(sent[0]), form);
    // The device code is unknown to the peer; every other grant is issued.
    if (!std::holds_alternative<DeviceCodeGrant>(grant)) {
      EXPECT_TRUE(outcome.starts_with("token issued-")) << outcome;
    }
  }
}

TEST_F(TokenGrantFormTest, GrantsTheServerRefusesGiveTheirOAuthErrors) {
  const std::pair<std::string, std::string> cases[] = {
      {"velk_ak_refused", "VELK_AUTH_401_INVALID_TOKEN unknown api key"},
      {"velk_ak_unauthorized", "VELK_AUTH_401_UNAUTHENTICATED client may not use this grant"},
      {"velk_ak_server-error", "VELK_SPEC_500_INTERNAL the authorization server refused the request"},
      {"velk_ak_unavailable", "VELK_AUTH_503_VERIFY_UNAVAILABLE try again later"},
  };
  for (const auto& [key, expected] : cases) {
    const TokenExchangeGrant grant{key, TokenTypeIdentifier::ApiKey, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(
        token_outcome([&] { return std::string(block(request_access_token(oauth(), grant)).access_token.view()); }),
        expected);
  }
  EXPECT_EQ(token_outcome([] {
              return std::string(
                  block(request_token(oauth(), kTokenEndpointPath, RefreshTokenGrant{"nothing"})).access_token.view());
            }),
            "VELK_AUTH_401_INVALID_TOKEN refresh token unknown, reused or revoked");
}

TEST_F(TokenGrantFormTest, ThePlatformCredentialIsExchangedAtItsOwnPath) {
  const TokenResponse reply = block(request_platform_token(oauth(), "platform credential"));
  EXPECT_TRUE(reply.access_token.view().starts_with("issued-"));
  const Json sent = peer_->requests_to("POST", "/auth/platform/token");
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(PlatformPeer::body_text(sent[0]), std::string(kExchange) +
                                                  "&subject_token=platform+credential"
                                                  "&subject_token_type=urn%3Avelk%3Aoauth%3Atoken-type%3Aapi_key");
  EXPECT_TRUE(token_requests().empty());
}

}  // namespace
}  // namespace velk::client
