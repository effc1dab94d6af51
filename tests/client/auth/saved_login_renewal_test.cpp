// Saved logins as a client's credential: reused while fresh, renewed with the
// refresh grant under the store lock, written back in place.

#include <asio/experimental/awaitable_operators.hpp>

#include <thread>

#include "auth_fixture.hpp"
#include "client/home/saved_logins.hpp"
#include "client/home/store_lock.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::login_entry;
using testing::PlatformPeer;
using testing::replies;
using testing::seconds_from_now;
using testing::token_outcome;
using testing::token_reply;

class SavedLoginRenewalTest : public testing::AuthPeerTest {
 protected:
  ClientConfig login_config(std::uint64_t timeout_ms = 30'000) const {
    ClientConfig config = config_of({{"VELK_CONFIG_HOME", home_.dir().string()}});
    config.http_config.timeout_ms = timeout_ms;
    return config;
  }
  // A file with a comment, a default profile, a login of another server and
  // the peer's login for tenant "acme".
  std::string credentials_with(std::string_view access_token, time::UtcInstant expiry,
                               std::string_view refresh_token = "refresh-saved") const {
    return "# kept\n[default]\napi_key = \"velk_ak_default\"\n\n" +
           login_entry("https://other.example", "acme", "other-token", seconds_from_now(-100), "refresh-other") +
           login_entry(peer_->origin(), "acme", access_token, expiry, refresh_token);
  }
  const SavedLogin& peer_login(const std::vector<SavedLogin>& logins) const { return logins.back(); }
  std::vector<SavedLogin> stored_logins() const { return load_saved_logins(StoreFile::credentials(home_.dir())); }

  TempHome home_;
};

TEST_F(SavedLoginRenewalTest, ASavedLoginBeatsTheDefaultProfileAndIsReusedWhileOverAMinuteRemains) {
  const std::string text = credentials_with("saved-token", seconds_from_now(62));
  home_.write("credentials.toml", text);
  const ClientConfig config = login_config();
  ASSERT_TRUE(std::holds_alternative<SavedLoginCredential>(credential_chain(config)));
  EXPECT_EQ(std::get<SavedLoginCredential>(credential_chain(config)).source->label(),
            "saved-login:" + peer_->origin() + ":acme");
  EXPECT_EQ(current(*state_of(config)), "saved-token");
  EXPECT_TRUE(peer_->server().requests().empty());
  EXPECT_EQ(home_.read("credentials.toml"), text);
}

TEST_F(SavedLoginRenewalTest, ALoginWithAMinuteOrLessLeftIsRenewedAndWrittenBackInPlace) {
  home_.write("credentials.toml", credentials_with("saved-token", seconds_from_now(60)));
  const std::string renewed = current(*state_of(login_config()));
  EXPECT_TRUE(renewed.starts_with("issued-")) << renewed;
  ASSERT_EQ(token_requests().size(), 1U);
  EXPECT_EQ(PlatformPeer::body_text(token_requests()[0]),
            "grant_type=refresh_token&refresh_token=refresh-saved&client_id=velk-cli");
  const std::vector<SavedLogin> logins = stored_logins();
  ASSERT_EQ(logins.size(), 2U);
  EXPECT_EQ(logins[0].access_token.view(), "other-token");
  EXPECT_EQ(peer_login(logins).access_token.view(), renewed);
  EXPECT_TRUE(peer_login(logins).refresh_token.view().starts_with("refresh-"));
  EXPECT_NE(peer_login(logins).refresh_token.view(), "refresh-saved");
  EXPECT_GT(peer_login(logins).access_expires_at.seconds, seconds_from_now(3500).seconds);
  EXPECT_TRUE(home_.read("credentials.toml").starts_with("# kept\n[default]\napi_key = \"velk_ak_default\"\n"));
}

TEST_F(SavedLoginRenewalTest, RefusedAndIncompleteRenewalsLeaveTheFileAsItWas) {
  struct Case {
    Json reply;
    std::string expected;
  };
  const Case cases[] = {
      {{{"status", 400}, {"body", R"({"error":"invalid_grant"})"}},
       "refresh_refused: the server refused to renew the saved login (VELK_AUTH_401_INVALID_TOKEN); run `velk auth "
       "login`"},
      {token_reply("renewed-alone", 3600),
       "refresh_refused: the server renewed the saved login without a refresh token"},
      {{{"status", 400}, {"body", ""}}, "transport unavailable (http): server returned empty error response"},
  };
  for (const Case& c : cases) {
    const std::string text = credentials_with("saved-token", seconds_from_now(-1));
    home_.write("credentials.toml", text);
    peer_->server().script("POST /auth/token", replies({c.reply}));
    const std::shared_ptr<TokenState> state = state_of(login_config());
    EXPECT_EQ(token_outcome([&] { return current(*state); }), c.expected);
    EXPECT_EQ(home_.read("credentials.toml"), text);
  }
}

TEST_F(SavedLoginRenewalTest, ALoginRemovedAfterTheClientWasBuiltIsLoggedOut) {
  home_.write("credentials.toml", credentials_with("saved-token", seconds_from_now(3600)));
  const std::shared_ptr<TokenState> state = state_of(login_config());
  ASSERT_TRUE(remove_saved_login(StoreFile::credentials(home_.dir()), peer_->origin(), std::nullopt));
  EXPECT_EQ(token_outcome([&] { return current(*state); }),
            "logged_out: the saved login was removed; run `velk auth login`");
  EXPECT_TRUE(peer_->server().requests().empty());
}

TEST_F(SavedLoginRenewalTest, TheStoreLockIsWaitedForAtMostTheTimeOutAndAMargin) {
  home_.write("credentials.toml", credentials_with("saved-token", seconds_from_now(3600)));
  const std::shared_ptr<TokenState> state = state_of(login_config(100));
  const StoreLock held = lock_config_home(home_.dir());
  const auto started = std::chrono::steady_clock::now();
  const std::string outcome = token_outcome([&] { return current(*state); });
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(outcome, "io: credential file IO failed: the store lock on " + home_.dir().string() +
                         " was not released within 5100 ms");
}

TEST_F(SavedLoginRenewalTest, AnAbandonedRenewalRunsOnAndTheNextCallCollectsIt) {
  home_.write("credentials.toml", credentials_with("saved-token", seconds_from_now(-1)));
  Json slow = token_reply("late-token", 3600);
  slow["body"] =
      R"({"access_token":"late-token","token_type":"Bearer","expires_in":3600,"refresh_token":"refresh-late"})";
  slow["delay"] = 1.0;
  peer_->server().script("POST /auth/token", replies({slow}));
  const std::shared_ptr<TokenState> state = state_of(login_config());
  auto abandoned = [](std::shared_ptr<TokenState> asking) -> runtime::Task<bool> {
    using namespace asio::experimental::awaitable_operators;
    auto first = co_await (current_access_token(*asking) || runtime::sleep_for(std::chrono::milliseconds(200)));
    co_return first.index() == 0;
  };
  EXPECT_FALSE(block(abandoned(state)));
  // The renewal finishes on its own and writes the file.
  for (int i = 0; i < 100 && peer_login(stored_logins()).access_token.view() != "late-token"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(peer_login(stored_logins()).refresh_token.view(), "refresh-late");
  EXPECT_EQ(current(*state), "late-token");
  EXPECT_EQ(token_requests().size(), 1U);
}

}  // namespace
}  // namespace velk::client
