// The credential chain's places in the configuration home: saved logins of
// the server, then the default profile's API key.

#include "auth_fixture.hpp"

namespace velk::client {
namespace {

using testing::login_entry;
using testing::seconds_from_now;

constexpr char kHomeServer[] = "https://velk.example";

// The chosen kind and its secret or label, or the failure's text.
std::string home_chain_outcome(const std::filesystem::path& home, std::optional<std::string> tenant = std::nullopt) {
  std::map<std::string, std::string> env{{"VELK_CONFIG_HOME", home.string()}};
  if (tenant) env["VELK_TENANT"] = *tenant;
  try {
    const TokenCredential credential = credential_chain(resolve_client_config(EnvSource::fixed(env), {}, kHomeServer));
    if (const auto* key = std::get_if<ApiKeyCredential>(&credential)) return "api key " + std::string(key->key.view());
    if (const auto* login = std::get_if<SavedLoginCredential>(&credential)) return login->source->label();
    return "another kind";
  } catch (const ClientError& error) {
    return error.what();
  }
}

TEST(CredentialChainHomeTest, SavedLoginsOfTheServerComeBeforeTheDefaultProfile) {
  TempHome home;
  const std::string profile = "[default]\napi_key = \"velk_ak_home\"\n\n";
  const std::string other = login_entry("https://other.example", "acme", "a", seconds_from_now(600), "r");
  home.write("credentials.toml", profile + other);
  EXPECT_EQ(home_chain_outcome(home.dir()), "api key velk_ak_home");
  home.write("credentials.toml", profile + other + login_entry(kHomeServer, "beta", "a", seconds_from_now(600), "r") +
                                     login_entry(kHomeServer, "acme", "a", seconds_from_now(600), "r"));
  EXPECT_EQ(home_chain_outcome(home.dir()), "saved-login:https://velk.example:acme");
  // A tenant picks its login, and a saved login takes no tenant error.
  EXPECT_EQ(home_chain_outcome(home.dir(), "beta"), "saved-login:https://velk.example:beta");
  EXPECT_EQ(home_chain_outcome(home.dir(), "zeta"),
            "saved user login cannot be used (tenant_mismatch): no saved login for https://velk.example matches "
            "tenant zeta");
}

TEST(CredentialChainHomeTest, TheDefaultProfileGivesAKeyOnlyWhenItHoldsOne) {
  TempHome home;
  const std::pair<std::string, std::string> cases[] = {
      {"[default]\napi_key = \"velk_ak_home\"\n", "api key velk_ak_home"},
      {"[default]\napi_key = \"\"\n", "no credentials available"},
      {"[other]\napi_key = \"velk_ak_home\"\n", "no credentials available"},
      {"[default]\napi_key = 7\n", "no credentials available"},
  };
  for (const auto& [text, expected] : cases) {
    home.write("credentials.toml", text);
    EXPECT_TRUE(home_chain_outcome(home.dir()).starts_with(expected))
        << text << " gave " << home_chain_outcome(home.dir());
  }
  std::filesystem::remove(home.dir() / "credentials.toml");
  EXPECT_TRUE(home_chain_outcome(home.dir()).starts_with("no credentials available"));
  // The key of the profile names its tenant.
  home.write("credentials.toml", "[default]\napi_key = \"velk_ak_home\"\n");
  EXPECT_EQ(home_chain_outcome(home.dir(), "acme"),
            "config validation failed: tenant: this credential already names its tenant; remove the tenant selector "
            "acme (client tenant option, client.tenant, or VELK_TENANT)");
}

TEST(CredentialChainHomeTest, ACredentialsFileOthersMayReadIsRefused) {
  TempHome home;
  const std::filesystem::path path = home.write("credentials.toml", "[default]\napi_key = \"velk_ak_home\"\n", 0644);
  EXPECT_EQ(home_chain_outcome(home.dir()),
            "saved user login cannot be used (unsafe_store): " + path.string() + " is accessible to other users");
}

TEST(CredentialChainHomeTest, WithoutAHomeNothingIsFound) {
  try {
    credential_chain(resolve_client_config(EnvSource::fixed({}), {}, kHomeServer));
    ADD_FAILURE() << "a credential was found";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.failure(), ClientError::Failure(ClientError::NoCredentials{}));
  }
}

}  // namespace
}  // namespace velk::client
