#include "cli/commands/provisioned_tenant.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/error/cli_error.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"

namespace velk::cli {
namespace {

const id::Uuid kTenant = id::Uuid::parse("0190d9a0-1111-7000-8000-00000000000a");
const std::string kTenantKey = "velk_ak_0190d9a011117000800000000000000a_secret";
const std::string kOtherTenantKey = "velk_ak_0190d9a022227000800000000000000b_secret";

class ProvisionedTenantTest : public ::testing::Test {
 protected:
  std::filesystem::path home() const { return scratch_.path() / "home"; }

  void write(const std::string& name, const std::string& text, std::filesystem::perms mode) {
    std::filesystem::create_directories(home());
    std::filesystem::permissions(home(), std::filesystem::perms::owner_all);
    std::ofstream(home() / name) << text;
    std::filesystem::permissions(home() / name, mode);
  }

  std::string read(const std::string& name) const {
    std::ifstream file(home() / name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(home() / name); }

  // The persistence's standard output, or its failure's message.
  std::string persist(std::optional<std::string> new_key, BindAddress bind = {"127.0.0.1", 50051}) {
    ProvisionedTenant setup{kTenant, std::nullopt};
    if (new_key) setup.admin_credential = net::SensitiveText(*new_key);
    ::testing::internal::CaptureStdout();
    try {
      persist_provisioned_tenant(setup, "dev", "http://127.0.0.1:8080", bind);
    } catch (const CliError& error) {
      return ::testing::internal::GetCapturedStdout() + "error: " + error.message();
    }
    return ::testing::internal::GetCapturedStdout();
  }

  static constexpr std::filesystem::perms kOwnerOnly =
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

  velk::testing::ScratchDirectory scratch_;
  velk::testing::ScopedEnv config_home_{"VELK_CONFIG_HOME", home().string()};
};

const std::string kProgress =
    "Tenant dev (0190d9a0-1111-7000-8000-00000000000a) is active; saving local client configuration.\n";
const std::string kSavedCredentialError =
    "error: local server saved credential failed: the existing default key belongs to another tenant and is "
    "preserved; use a separate VELK_CONFIG_HOME or restore the requested tenant's key";
const std::string kLocalPersistenceError =
    "error: local server local persistence failed: the tenant may already be active; restore safe local file "
    "permissions and rerun. If its one-time key was not saved, use explicit platform tenant recover-admin; rerunning "
    "never replaces it";

TEST_F(ProvisionedTenantTest, AnEmptyHomeGetsTheKeyAndTheUrls) {
  EXPECT_EQ(persist(kTenantKey), kProgress);
  EXPECT_EQ(read("credentials.toml"), "[default]\napi_key = \"" + kTenantKey + "\"\n");
  EXPECT_EQ(read("config.toml"),
            "[client]\nhttp_url = \"http://127.0.0.1:8080\"\ngrpc_url = \"http://127.0.0.1:50051\"\n");
  struct stat status {};
  ASSERT_EQ(::stat(home().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(ProvisionedTenantTest, ARerunWithoutANewKeyLeavesTheStoredKeyByteForByte) {
  const std::string credentials = "# mine\n[default]\napi_key   = \"" + kTenantKey + "\"  # keep\n";
  write("credentials.toml", credentials, kOwnerOnly);
  EXPECT_EQ(persist(std::nullopt), kProgress);
  EXPECT_EQ(read("credentials.toml"), credentials);
  EXPECT_NE(read("config.toml").find("http_url = \"http://127.0.0.1:8080\""), std::string::npos);
}

TEST_F(ProvisionedTenantTest, AKeyOfAnotherTenantIsKeptAndNothingIsPrinted) {
  const std::string credentials = "[default]\napi_key = \"" + kOtherTenantKey + "\"\n";
  write("credentials.toml", credentials, kOwnerOnly);
  EXPECT_EQ(persist(std::nullopt), kSavedCredentialError);
  EXPECT_EQ(read("credentials.toml"), credentials);
  EXPECT_FALSE(exists("config.toml"));
}

TEST_F(ProvisionedTenantTest, ANewKeyNeverReplacesADifferentStoredOne) {
  const std::string other_key_of_tenant = "velk_ak_0190d9a011117000800000000000000a_older";
  const std::string credentials = "[default]\napi_key = \"" + other_key_of_tenant + "\"\n";
  write("credentials.toml", credentials, kOwnerOnly);
  EXPECT_EQ(persist(kTenantKey), kProgress + kLocalPersistenceError);
  EXPECT_EQ(read("credentials.toml"), credentials);
  EXPECT_FALSE(exists("config.toml"));
}

TEST_F(ProvisionedTenantTest, AGroupReadableCredentialsFileFailsBeforeAnything) {
  write("credentials.toml", "[default]\n", kOwnerOnly | std::filesystem::perms::group_read);
  const std::string outcome = persist(kTenantKey);
  EXPECT_EQ(outcome.rfind("error: ", 0), 0u) << outcome;
  EXPECT_EQ(outcome.find("Tenant dev"), std::string::npos);
  EXPECT_FALSE(exists("config.toml"));
}

TEST_F(ProvisionedTenantTest, SettingsThatDoNotReadFailAfterTheProgressLine) {
  write("config.toml", "[client]\nhttp_url = 8080\n", kOwnerOnly);
  EXPECT_EQ(persist(kTenantKey), kProgress + kLocalPersistenceError);
  EXPECT_EQ(read("config.toml"), "[client]\nhttp_url = 8080\n");
  EXPECT_FALSE(exists("credentials.toml"));
}

TEST_F(ProvisionedTenantTest, OtherSettingsAndCommentsStay) {
  write(
      "config.toml",
      "# local\n[client]\ntenant = \"dev\"  # mine\nhttp_url = \"https://old.example\"\n\n[client.token_cache]\nkind = "
      "\"disk\"\n",
      kOwnerOnly);
  write("credentials.toml", "[default]\naccess_token = \"t\"\naccess_expires_at = \"2026-01-01T00:00:00Z\"\n",
        kOwnerOnly);
  EXPECT_EQ(persist(kTenantKey, {"::1", 50052}), kProgress);
  EXPECT_EQ(read("config.toml"),
            "# local\n[client]\ntenant = \"dev\"  # mine\nhttp_url = \"http://127.0.0.1:8080\"\ngrpc_url = "
            "\"http://[::1]:50052\"\n\n[client.token_cache]\nkind = \"disk\"\n");
  EXPECT_EQ(read("credentials.toml"), "[default]\napi_key = \"" + kTenantKey + "\"\n");
}

TEST(ApiKeyTenant, TheKeyNamesTheTenantAfterThePrefix) {
  EXPECT_TRUE(api_key_belongs_to_tenant(kTenantKey, kTenant));
  EXPECT_FALSE(api_key_belongs_to_tenant(kOtherTenantKey, kTenant));
  EXPECT_FALSE(api_key_belongs_to_tenant("velk_ak_0190d9a011117000800000000000000a", kTenant));
  EXPECT_FALSE(api_key_belongs_to_tenant("velk_ak_0190D9A011117000800000000000000A_x", kTenant));
}

}  // namespace
}  // namespace velk::cli
