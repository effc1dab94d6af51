#include <gtest/gtest.h>
#include <stdlib.h>

#include "client/home/credentials_file.hpp"
#include "client/home/temp_home.hpp"

namespace velk::client {
namespace {

constexpr time::UtcInstant kExpiry{1'900'000'000, 250'000'000};

TEST(CredentialsFileTest, TheTokenIsStoredOnlyBesideTheKeyThatMintedIt) {
  struct Case {
    std::string before;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"# c\n[default]\napi_key = \"velk_ak_1\"\nother = 1\n\n[[logins]]\norigin = \"o\"\n",
       "# c\n[default]\napi_key = \"velk_ak_1\"\nother = 1\naccess_token = \"tok\"\n"
       "access_expires_at = \"2030-03-17T17:46:40.250+00:00\"\n\n[[logins]]\norigin = \"o\"\n"},
      {"[default]\naccess_token = \"old\" # cached\napi_key = \"velk_ak_1\"\n",
       "[default]\naccess_token = \"tok\" # cached\napi_key = \"velk_ak_1\"\n"
       "access_expires_at = \"2030-03-17T17:46:40.250+00:00\"\n"},
      {"default = { api_key = \"velk_ak_1\" }\n",
       "default = { api_key = \"velk_ak_1\", access_token = \"tok\",access_expires_at = "
       "\"2030-03-17T17:46:40.250+00:00\"}\n"},
      // A token present in another form is replaced where it stands, so the
      // profile reads back.
      {"[default]\napi_key = \"velk_ak_1\"\naccess_token.x = \"t\"\n",
       "[default]\napi_key = \"velk_ak_1\"\naccess_token = \"tok\"\n"
       "access_expires_at = \"2030-03-17T17:46:40.250+00:00\"\n"},
      {"[default]\napi_key = \"velk_ak_1\"\n[default.access_token]\nx = \"t\"\n[default.access_expires_at]\n",
       "[default]\napi_key = \"velk_ak_1\"\naccess_token = \"tok\"\n"
       "access_expires_at = \"2030-03-17T17:46:40.250+00:00\"\n"},
      {"[default]\napi_key = \"VELK_AK_1\"\n", "[default]\napi_key = \"VELK_AK_1\"\n"},
      {"[default]\napi_key = \"velk_ak_1 \"\n", "[default]\napi_key = \"velk_ak_1 \"\n"},
      {"[other]\napi_key = \"velk_ak_1\"\n", "[other]\napi_key = \"velk_ak_1\"\n"},
  };
  for (const Case& c : cases) {
    TempHome home;
    home.write("credentials.toml", c.before);
    store_default_access_token(StoreFile::credentials(home.dir()), "velk_ak_1", "tok", kExpiry);
    EXPECT_EQ(home.read("credentials.toml"), c.after) << c.before;
    EXPECT_TRUE(read_default_profile_file(c.after)) << c.after;
  }
  TempHome empty;
  store_default_access_token(StoreFile::credentials(empty.dir()), "velk_ak_1", "tok", kExpiry);
  EXPECT_FALSE(std::filesystem::exists(empty.dir() / "credentials.toml"));
}

TEST(CredentialsFileTest, TheViewsReadOnlyTheirOwnKeys) {
  const auto profile = read_default_profile_file(
      "[default]\napi_key = \"k\"\naccess_token = \"t\"\naccess_expires_at = \"2030-01-01T02:00:00+02:00\"\n"
      "[[logins]]\nanything = 1\n");
  ASSERT_TRUE(profile && profile->default_profile);
  EXPECT_EQ(profile->default_profile->api_key->view(), "k");
  EXPECT_EQ(profile->default_profile->access_expires_at, (time::UtcInstant{1'893'456'000, 0}));

  const std::string native_instant = "[default]\napi_key = \"k\"\naccess_expires_at = 2030-01-01T00:00:00Z\n";
  EXPECT_FALSE(read_default_profile_file(native_instant));
  EXPECT_EQ(read_credentials_file(native_instant)->default_api_key->view(), "k");
  EXPECT_FALSE(read_default_profile_file("[default]\naccess_expires_at = \"soon\"\n"));
  EXPECT_FALSE(read_credentials_file("default = \"k\"\n"));
  EXPECT_FALSE(read_credentials_file("[default]\napi_key = 5\n"));
  EXPECT_FALSE(read_credentials_file("[default]\napi_key = \"\"\n")->default_api_key);
  EXPECT_FALSE(read_default_profile_file("[default]\napi_key = \"\"\n")->default_profile->api_key);
  EXPECT_EQ(store_outcome([] { read_default_api_key(*TomlDocument::parse("[default]\naccess_token = 1\n")); }),
            "corrupt: credentials.toml has an invalid default profile");
}

// Sets the variables for the life of the object and puts the old values back.
class ScopedVariables {
 public:
  explicit ScopedVariables(std::map<std::string, std::optional<std::string>> values) {
    for (const auto& [name, value] : values) {
      const char* old = ::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
  }
  ~ScopedVariables() {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(CredentialsFileTest, TheStoredKeyIsReadFromTheHomeOfTheEnvironment) {
  {
    const ScopedVariables env(
        {{"VELK_CONFIG_HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}, {"HOME", std::nullopt}});
    EXPECT_EQ(store_outcome([] { load_credentials_file(); }),
              "config validation failed: config_home: set VELK_CONFIG_HOME, XDG_CONFIG_HOME, or HOME");
  }
  TempHome home;
  const std::filesystem::path fresh = home.dir() / "fresh";
  {
    const ScopedVariables env({{"VELK_CONFIG_HOME", fresh.string()}});
    EXPECT_FALSE(load_credentials_file());
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
  }
  const ScopedVariables env({{"VELK_CONFIG_HOME", home.dir().string()}});
  home.write("credentials.toml", "[default]\napi_key = \"velk_ak_7\"\n");
  EXPECT_EQ(load_credentials_file()->view(), "velk_ak_7");
  home.write("config.toml", "[client\n");
  EXPECT_EQ(store_outcome([] { load_credentials_file(); }),
            "corrupt: " + (home.dir() / "config.toml").string() + " is not valid TOML");
}

}  // namespace
}  // namespace velk::client
