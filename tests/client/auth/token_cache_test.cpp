// The token cache of a client: one mint for many callers, and the on-disk
// cache in the default profile of credentials.toml.

#include <thread>
#include <vector>

#include "auth_fixture.hpp"

namespace velk::client {
namespace {

using testing::replies;
using testing::seconds_from_now;
using testing::token_reply;

class TokenCacheTest : public testing::AuthPeerTest {
 protected:
  ClientConfig disk_config(std::string api_key) const {
    return config_of({{"VELK_API_KEY", std::move(api_key)},
                      {"VELK_CONFIG_HOME", home_.dir().string()},
                      {"VELK_TOKEN_CACHE", "disk"}});
  }
  std::string profile(std::string_view api_key, std::string_view token, time::UtcInstant expiry) const {
    return "# my key\n[default]\napi_key = \"" + std::string(api_key) + "\"\naccess_token = \"" + std::string(token) +
           "\"  # cached\naccess_expires_at = \"" + time::rfc3339_z_text(expiry) + "\"\n";
  }

  TempHome home_;
};

TEST_F(TokenCacheTest, ThirtyTwoThreadsAskingAtOnceCauseOneTokenRequest) {
  Json slow = token_reply("shared-token", 3600);
  slow["delay"] = 0.5;
  peer_->server().script("POST /auth/token", replies({slow}));
  const std::shared_ptr<TokenState> state = state_of(config_of({{"VELK_API_KEY", "velk_ak_many"}}));
  std::vector<std::string> tokens(32);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    threads.emplace_back([&, i] { tokens[i] = current(*state); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& token : tokens) EXPECT_EQ(token, "shared-token");
  EXPECT_EQ(token_requests().size(), 1U);
}

TEST_F(TokenCacheTest, AMintedTokenIsKeptInTheProfileOfItsKeyAndReusedByTheNextClient) {
  home_.write("credentials.toml", profile("velk_ak_disk", "old", seconds_from_now(-5)));
  const std::string minted = current(*state_of(disk_config("velk_ak_disk")));
  const std::string stored = home_.read("credentials.toml");
  EXPECT_TRUE(stored.starts_with("# my key\n[default]\napi_key = \"velk_ak_disk\"\naccess_token = \"" + minted +
                                 "\"  # cached\naccess_expires_at = \""))
      << stored;
  EXPECT_EQ(current(*state_of(disk_config("velk_ak_disk"))), minted);
  EXPECT_EQ(token_requests().size(), 1U);
}

TEST_F(TokenCacheTest, TheStoredTokenSeedsTheCacheOnlyForItsKeyWhileFresh) {
  struct Case {
    std::string profile_key;
    std::int64_t lifetime;
    bool seeded;
  };
  const Case cases[] = {
      {"velk_ak_seed", 31, true},
      {"velk_ak_seed", 30, false},
      {"velk_ak_seee", 3600, false},
  };
  for (const Case& c : cases) {
    peer_->server().reset();
    home_.write("credentials.toml", profile(c.profile_key, "stored-token", seconds_from_now(c.lifetime)));
    const std::string token = current(*state_of(disk_config("velk_ak_seed")));
    EXPECT_EQ(token == "stored-token", c.seeded) << c.profile_key << " " << c.lifetime;
    EXPECT_EQ(token_requests().size(), c.seeded ? 0U : 1U);
  }
  // Another key's profile is never written.
  EXPECT_NE(home_.read("credentials.toml").find("access_token = \"stored-token\""), std::string::npos);
}

TEST_F(TokenCacheTest, AProfileThatCannotBeWrittenLeavesTheMintedTokenUsable) {
  const std::string unsafe = profile("velk_ak_disk", "old", seconds_from_now(-5));
  home_.write("credentials.toml", unsafe, 0644);
  EXPECT_TRUE(current(*state_of(disk_config("velk_ak_disk"))).starts_with("issued-"));
  EXPECT_EQ(home_.read("credentials.toml"), unsafe);
}

TEST_F(TokenCacheTest, WithoutTheDiskCacheTheProfileIsNeitherReadNorWritten) {
  const std::string text = profile("velk_ak_disk", "stored-token", seconds_from_now(3600));
  home_.write("credentials.toml", text);
  const std::string token =
      current(*state_of(config_of({{"VELK_API_KEY", "velk_ak_disk"}, {"VELK_CONFIG_HOME", home_.dir().string()}})));
  EXPECT_NE(token, "stored-token");
  EXPECT_EQ(home_.read("credentials.toml"), text);
}

}  // namespace
}  // namespace velk::client
