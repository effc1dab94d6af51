// Two processes sharing one configuration home renew one saved login once:
// the renewal holds the store lock over its exchange, and the other process
// then reuses what the first wrote.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "auth_fixture.hpp"
#include "client/home/saved_logins.hpp"

extern char** environ;

namespace velk::client {
namespace {

using testing::login_entry;
using testing::replies;
using testing::seconds_from_now;
using testing::token_reply;

class SavedLoginProcessesTest : public testing::AuthPeerTest {};

// A running velk_renew_login whose standard output is read at the end.
class RenewProcess {
 public:
  RenewProcess(const std::filesystem::path& home, const std::string& origin, const std::string& ca_file) {
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::vector<std::string> env_texts{"VELK_CONFIG_HOME=" + home.string()};
    std::vector<char*> env;
    for (std::string& text : env_texts) env.push_back(text.data());
    env.push_back(nullptr);
    std::string program = VELK_RENEW_LOGIN_EXE;
    std::string server = origin;
    std::string ca = ca_file;
    char* argv[] = {program.data(), server.data(), ca.data(), nullptr};
    EXPECT_EQ(::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    output_ = ::fdopen(pipe_fds[0], "r");
  }

  // What it printed, once it has ended with status 0; else its output after "exit <status>: ".
  std::string finish() {
    std::string printed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, output_) != nullptr) printed += buffer;
    std::fclose(output_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exit " + std::to_string(status) + ": " + printed;
    return printed;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* output_ = nullptr;
};

TEST_F(SavedLoginProcessesTest, TwoProcessesRenewingOneLoginMakeOneRefreshAndKeepEveryEntry) {
  TempHome home;
  home.write("credentials.toml",
             "# both processes share this file\n[default]\napi_key = \"velk_ak_kept\"\n\n" +
                 login_entry("https://other.example", "acme", "other-token", seconds_from_now(-100), "refresh-other") +
                 "\n" + login_entry(peer_->origin(), "acme", "stale-token", seconds_from_now(-1), "refresh-first"));
  Json slow = token_reply("renewed-once", 3600);
  slow["body"] =
      R"({"access_token":"renewed-once","token_type":"Bearer","expires_in":3600,"refresh_token":"refresh-second"})";
  slow["delay"] = 0.5;
  peer_->server().script("POST /auth/token", replies({slow}));

  RenewProcess first(home.dir(), peer_->origin(), peer_->server().ca_file());
  RenewProcess second(home.dir(), peer_->origin(), peer_->server().ca_file());
  EXPECT_EQ(first.finish(), "renewed-once\n");
  EXPECT_EQ(second.finish(), "renewed-once\n");

  EXPECT_EQ(token_requests().size(), 1U);
  const std::vector<SavedLogin> logins = load_saved_logins(StoreFile::credentials(home.dir()));
  ASSERT_EQ(logins.size(), 2U);
  EXPECT_EQ(logins[0].refresh_token.view(), "refresh-other");
  EXPECT_EQ(logins[1].access_token.view(), "renewed-once");
  EXPECT_EQ(logins[1].refresh_token.view(), "refresh-second");
  EXPECT_TRUE(home.read("credentials.toml")
                  .starts_with("# both processes share this file\n[default]\napi_key = \"velk_ak_kept\"\n"));
}

}  // namespace
}  // namespace velk::client
