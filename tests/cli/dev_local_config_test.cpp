#include "cli/commands/dev_local_config.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/error/cli_error.hpp"
#include "client/home/saved_logins.hpp"
#include "client/home/store_file.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kUrl = "http://127.0.0.1:8080";
const std::string kKeyLine = "[default]\napi_key = \"velk_ak_0190d9a011117000800000000000000a_secret\"\n";

class DevLocalConfigTest : public ::testing::Test {
 protected:
  DevLocalConfigTest() {
    std::filesystem::create_directories(home());
    std::filesystem::permissions(home(), std::filesystem::perms::owner_all);
  }

  std::filesystem::path home() const { return scratch_.path() / "home"; }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(home() / name) << text;
    std::filesystem::permissions(home() / name,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  void save_logins(const std::vector<std::pair<std::string, std::string>>& origins_and_tenants) {
    std::vector<client::SavedLogin> logins;
    for (const auto& [origin, tenant] : origins_and_tenants) {
      logins.push_back(client::SavedLogin{.origin = origin,
                                          .tenant_key = tenant,
                                          .access_token = net::SensitiveText("token"),
                                          .access_expires_at = time::UtcInstant::now(),
                                          .refresh_token = net::SensitiveText("refresh")});
    }
    client::write_saved_logins(client::StoreFile::credentials(home()), logins);
  }

  // The result, or the failure's code and message.
  std::string check(std::string_view tenant = "dev") {
    try {
      return check_local_config_for_dev(tenant, kUrl) ? "true" : "false";
    } catch (const CliError& error) {
      return std::string(error.code()) + ": " + error.message();
    }
  }

  velk::testing::ScratchDirectory scratch_;
  velk::testing::ScopedEnv config_home_{"VELK_CONFIG_HOME", home().string()};
};

TEST_F(DevLocalConfigTest, ConfiguredOnlyWithTheExactUrlAndADefaultKey) {
  EXPECT_EQ(check(), "false");
  write("config.toml", "[client]\nhttp_url = \"http://127.0.0.1:8080\"\n");
  EXPECT_EQ(check(), "false");
  write("credentials.toml", kKeyLine);
  EXPECT_EQ(check(), "true");
  write("config.toml", "[client]\nhttp_url = \"http://127.0.0.1:8080/\"\n");
  EXPECT_EQ(check(), "false");
}

TEST_F(DevLocalConfigTest, AnInvalidConfigIsTheLocalConfigStage) {
  write("config.toml", "[client\n");
  EXPECT_EQ(check(),
            "VELK_CLI_503_SERVER_DEV: local server local config failed: config.toml is invalid; correct it or use a "
            "separate VELK_CONFIG_HOME; no server setup has run");
}

TEST_F(DevLocalConfigTest, ASavedLoginForThisServerMustBeTheTenants) {
  save_logins({{"http://127.0.0.1:8080", "dev"}, {"http://127.0.0.1:9090", "other"}});
  EXPECT_EQ(check(), "false");
  EXPECT_EQ(check("other"),
            "VELK_CLI_503_SERVER_DEV: local server saved login failed: an unrelated login for this endpoint is "
            "preserved; use a separate VELK_CONFIG_HOME for local setup");
}

TEST_F(DevLocalConfigTest, ATenantSelectorWithoutALoginForThisServerFails) {
  save_logins({{"http://127.0.0.1:8080", "dev"}});
  write("config.toml", "[client]\ntenant = \"elsewhere\"\n");
  const std::string result = check();
  EXPECT_NE(result, "false");
  EXPECT_EQ(result.find("VELK_CLI_503_SERVER_DEV"), std::string::npos) << result;
}

}  // namespace
}  // namespace velk::cli
