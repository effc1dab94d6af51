#include "cli/commands/cli_client.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cli/commands/browser_launch.hpp"

namespace velk::cli {
namespace {

TEST(UtcDisplayText, TheFractionShowsOnlyWhenNotZeroWithTheFewestDigits) {
  struct Case {
    std::uint32_t nanos;
    std::string text;
  };
  const Case cases[] = {{0, "2026-03-01 12:00:00 UTC"},
                        {250'000'000, "2026-03-01 12:00:00.250 UTC"},
                        {250'500'000, "2026-03-01 12:00:00.250500 UTC"},
                        {1, "2026-03-01 12:00:00.000000001 UTC"}};
  for (const Case& one : cases) {
    EXPECT_EQ(utc_display_text(time::UtcInstant{1'772'366'400, one.nanos}), one.text);
  }
}

TEST(ClientErrorConversion, EachFailureBecomesItsCommandLineError) {
  const CliError config = cli_error_from_client_error(client::config_invalid("tenant", "bad"));
  EXPECT_EQ(config.code(), "VELK_CLI_400_CLIENT_CONFIG");
  EXPECT_EQ(config.message(), "client configuration failed: tenant: bad");
  const CliError transport = cli_error_from_client_error(client::http_transport_failure("down"));
  EXPECT_EQ(transport.message(), "card client transport failed: http: down");
  EXPECT_EQ(cli_error_from_client_error(client::ClientError(client::ClientError::NoCredentials{})).code(),
            "VELK_CLI_401_NO_CREDENTIALS");
  const CliError saved = cli_error_from_client_error(
      client::ClientError(client::ClientError::SavedLoginUnusable{"tenant_mismatch", "no login"}));
  EXPECT_EQ(saved.code(), "VELK_CLIENT_401_SAVED_LOGIN_UNUSABLE");
  EXPECT_EQ(saved.kind(), CliErrorKind::Platform);
}

TEST(BrowserUrl, OnlyHttpsOrLoopbackHttpIsOpened) {
  EXPECT_TRUE(may_open_in_browser("https://velk.example/device?user_code=AB-CD"));
  EXPECT_TRUE(may_open_in_browser("HTTPS://velk.example/device"));
  EXPECT_TRUE(may_open_in_browser("http://127.0.0.1:8080/device"));
  EXPECT_TRUE(may_open_in_browser("http://localhost/device"));
  for (const char* refused : {"http://velk.example/device", "file:///etc/passwd", "javascript:alert(1)",
                              "https://user:pass@velk.example/", "/device", "-d https://velk.example"}) {
    EXPECT_FALSE(may_open_in_browser(refused)) << refused;
  }
}

}  // namespace
}  // namespace velk::cli
