#include <gtest/gtest.h>

#include <filesystem>

#include "client/error/client_error.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using testing::block;

class ClientAccessTest : public testing::PlatformPeerSuite<"platform_auth"> {};

TEST_F(ClientAccessTest, ASuppliedTokenIsHandedOutWithoutAnyRequest) {
  const VelkClient client = peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}});
  EXPECT_EQ(block(client_access_token(client)).view(), "ready-token");
  const VelkClient connected = block(connect_authenticated(client));
  EXPECT_EQ(&connected.token_state(), &client.token_state());
  EXPECT_EQ(peer_->server().requests().size(), 0U);
}

TEST_F(ClientAccessTest, ConnectingMintsOnceAndLeavesTheTokenCachedForTheHandle) {
  const VelkClient client = peer_->client({{"VELK_API_KEY", "velk_ak_test"}});
  const VelkClient connected = block(connect_authenticated(client));
  const std::string token(block(client_access_token(connected)).view());
  EXPECT_TRUE(token.starts_with("issued-")) << token;
  EXPECT_EQ(peer_->requests_to("POST", "/auth/token").size(), 1U);
}

TEST_F(ClientAccessTest, ARefusedCredentialIsThePlatformErrorAndNoHandle) {
  const VelkClient client = peer_->client({{"VELK_API_KEY", "velk_ak_refused"}});
  try {
    block(connect_authenticated(client));
    ADD_FAILURE() << "connected";
  } catch (const spec::VelkError& error) {
    EXPECT_TRUE(std::string(spec::error_code_str(error)).starts_with("VELK_AUTH_")) << spec::error_code_str(error);
  }
}

TEST_F(ClientAccessTest, TheAmbientClientWithoutACredentialIsRefused) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "velk-ambient-empty-home";
  std::filesystem::create_directories(home);
  std::filesystem::permissions(home, std::filesystem::perms::owner_all);
  try {
    ambient_client(EnvSource::fixed({{"VELK_CONFIG_HOME", home.string()}, {"VELK_SERVER_URL", peer_->origin()}}));
    ADD_FAILURE() << "built";
  } catch (const ClientError& error) {
    EXPECT_TRUE(std::holds_alternative<ClientError::NoCredentials>(error.failure())) << error.what();
  }
}

TEST_F(ClientAccessTest, ADelegatedClientKeepsTheActorsSettings) {
  ClientConfig config = resolve_client_config(EnvSource::fixed({{"VELK_API_KEY", "velk_ak_test"}}), {}, peer_->origin(),
                                              "http://127.0.0.1:50052");
  const VelkClient actor = build_client(std::move(config), net::HttpClientOptions{peer_->server().ca_file()});
  const std::string actor_token(block(client_access_token(actor)).view());
  const VelkClient delegated =
      block(client_on_behalf_of(actor, net::SensitiveText("subject-token"), TokenAudience::Velk));
  EXPECT_EQ(delegated.grpc_config().url, "http://127.0.0.1:50052");
  EXPECT_EQ(delegated.origin(), actor.origin());
  EXPECT_NE(&delegated.token_state(), &actor.token_state());
  EXPECT_NE(std::string(block(client_access_token(delegated)).view()), actor_token);
}

}  // namespace
}  // namespace velk::client
