#include <gtest/gtest.h>

#include "client/home/saved_logins.hpp"
#include "client/home/temp_home.hpp"

namespace velk::client {
namespace {

constexpr char kOrigin[] = "https://velk.example";

SavedLogin login_of(std::string origin, std::string tenant, std::string token = "at",
                    time::UtcInstant expiry = {1'900'000'000, 0}) {
  return SavedLogin{std::move(origin), std::move(tenant), net::SensitiveText(token), expiry, net::SensitiveText("rt")};
}

std::vector<std::string> tenants_of(const std::vector<SavedLogin>& logins) {
  std::vector<std::string> tenants;
  for (const SavedLogin& login : logins) tenants.push_back(login.origin + " " + login.tenant_key);
  return tenants;
}

TEST(SavedLoginsTest, SavingAgainMovesTheLoginToTheEndAndFindingPrefersIt) {
  TempHome home;
  const StoreFile file = StoreFile::credentials(home.dir());
  EXPECT_TRUE(load_saved_logins(file).empty());
  EXPECT_FALSE(find_saved_login(file, kOrigin, std::nullopt));
  save_login(file, login_of(kOrigin, "acme", "first"));
  save_login(file, login_of(kOrigin, "beta"));
  save_login(file, login_of("https://other.example", "acme"));
  save_login(file, login_of(kOrigin, "acme", "second"));
  EXPECT_EQ(tenants_of(load_saved_logins(file)),
            (std::vector<std::string>{"https://velk.example beta", "https://other.example acme",
                                      "https://velk.example acme"}));
  EXPECT_EQ(find_saved_login(file, kOrigin, std::nullopt)->access_token.view(), "second");
  EXPECT_EQ(find_saved_login(file, kOrigin, "beta")->tenant_key, "beta");
  // Origins are compared byte for byte.
  EXPECT_FALSE(find_saved_login(file, "https://velk.example/", std::nullopt));
  EXPECT_FALSE(find_saved_login(file, "https://nobody.example", "zeta"));
  EXPECT_EQ(store_outcome([&] { find_saved_login(file, kOrigin, "zeta"); }),
            "tenant_mismatch: no saved login for https://velk.example matches tenant zeta");
}

TEST(SavedLoginsTest, TheFileFormKeepsTheRestOfTheFile) {
  TempHome home;
  const StoreFile file = StoreFile::credentials(home.dir());
  home.write("credentials.toml", "# mine\n[default]\napi_key = \"velk_ak_1\"  # key\n");
  save_login(file, login_of(kOrigin, "acme", "at", {1'900'000'000, 500'000'000}));
  EXPECT_EQ(home.read("credentials.toml"),
            "# mine\n[default]\napi_key = \"velk_ak_1\"  # key\n\n[[logins]]\norigin = \"https://velk.example\"\n"
            "tenant_key = \"acme\"\naccess_token = \"at\"\naccess_expires_at = \"2030-03-17T17:46:40.500Z\"\n"
            "refresh_token = \"rt\"\n");
  EXPECT_EQ(remove_saved_login(file, kOrigin, std::nullopt)->tenant_key, "acme");
  EXPECT_EQ(home.read("credentials.toml"), "# mine\n[default]\napi_key = \"velk_ak_1\"  # key\n\n");
  EXPECT_FALSE(remove_saved_login(file, kOrigin, std::nullopt));
}

TEST(SavedLoginsTest, InstantsAreReadWithAnyOffsetAndInlineArraysAreRead) {
  TempHome home;
  home.write("credentials.toml",
             "logins = [{origin = \"o\", tenant_key = \"t-1\", access_token = \"a\", "
             "access_expires_at = \"2030-01-01T02:00:00+02:00\", refresh_token = \"r\"}]\n");
  const std::vector<SavedLogin> logins = load_saved_logins(StoreFile::credentials(home.dir()));
  ASSERT_EQ(logins.size(), 1U);
  EXPECT_EQ(logins[0].access_expires_at, (time::UtcInstant{1'893'456'000, 0}));
  EXPECT_EQ(summarize_saved_login(logins[0]).server, "o");
}

TEST(SavedLoginsTest, OneBadEntryMakesTheWholeListCorrupt) {
  const std::string good =
      "origin = \"o\"\ntenant_key = \"t\"\naccess_token = \"a\"\naccess_expires_at = \"2030-01-01T00:00:00Z\"\n";
  for (const std::string& entry : std::vector<std::string>{
           good + "refresh_token = \"r\"\nextra = 1\n",
           good,
           "origin = \"o\"\ntenant_key = \"" + std::string(64, 'a') +
               "\"\naccess_token = \"a\"\naccess_expires_at = \"2030-01-01T00:00:00Z\"\nrefresh_token = \"r\"\n",
           "origin = \"o\"\ntenant_key = \"Acme\"\naccess_token = \"a\"\naccess_expires_at = \"2030-01-01T00:00:00Z\"\n"
           "refresh_token = \"r\"\n",
           "origin = \"o\"\ntenant_key = \"t\"\naccess_token = \"a\"\naccess_expires_at = 2030-01-01T00:00:00Z\n"
           "refresh_token = \"r\"\n",
       }) {
    TempHome home;
    home.write("credentials.toml", "[[logins]]\n" + good + "refresh_token = \"r\"\n\n[[logins]]\n" + entry);
    const std::string before = home.read("credentials.toml");
    const StoreFile file = StoreFile::credentials(home.dir());
    const std::string corrupt = "corrupt: " + file.path().string() + " has saved logins that do not decode";
    EXPECT_EQ(store_outcome([&] { load_saved_logins(file); }), corrupt) << entry;
    EXPECT_EQ(store_outcome([&] { save_login(file, login_of("o", "t")); }), corrupt) << entry;
    EXPECT_EQ(home.read("credentials.toml"), before);
  }
}

TEST(SavedLoginsTest, ALoginThatCannotBeReadBackIsNotWritten) {
  TempHome home;
  const StoreFile file = StoreFile::credentials(home.dir());
  EXPECT_EQ(store_outcome([&] { save_login(file, login_of(kOrigin, "Not A Slug")); }),
            "corrupt: the saved logins do not encode");
  EXPECT_FALSE(std::filesystem::exists(file.path()));
}

}  // namespace
}  // namespace velk::client
