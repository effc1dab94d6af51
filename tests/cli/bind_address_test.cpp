#include "cli/local_server/bind_address.hpp"

#include <gtest/gtest.h>

#include "cli/error/cli_error.hpp"
#include "support/scoped_env.hpp"

namespace velk::cli {
namespace {

using velk::testing::ScopedEnv;

constexpr std::string_view kFailure = "VELK_SERVER_BIND must be a loopback socket address with a nonzero port";

TEST(BindAddressTest, LoopbackAddressesAreAccepted) {
  for (const auto& [text, formatted] :
       std::vector<std::pair<std::string, std::string>>{{"127.0.0.1:8080", "127.0.0.1:8080"},
                                                        {"127.1.2.3:9000", "127.1.2.3:9000"},
                                                        {"[::1]:9000", "[::1]:9000"},
                                                        {"[0:0:0:0:0:0:0:1%3]:1", "[::1%3]:1"},
                                                        {"127.0.0.1:65535", "127.0.0.1:65535"}}) {
    const auto address = parse_loopback_address(text);
    ASSERT_TRUE(address) << text;
    EXPECT_EQ(format_socket_address(*address), formatted);
  }
}

TEST(BindAddressTest, OtherAddressesAreRefused) {
  for (const std::string text : {"0.0.0.0:8080", "192.168.0.1:8080", "[::]:8080", "localhost:8080", "127.0.0.1:0",
                                 "127.0.0.1:65536", "127.0.0.1", "127.0.0.1:", " 127.0.0.1:8080", "127.0.0.1:8080 ", "",
                                 "127.1:8080", "[::1]8080", "[::1%x]:8080", "::1:8080", "127.0.0.1:+80", "[::1]:80:"}) {
    EXPECT_FALSE(parse_loopback_address(text)) << text;
  }
}

TEST(BindAddressTest, TheVariableOrItsDefaultIsRead) {
  {
    ScopedEnv unset("VELK_SERVER_BIND", std::nullopt);
    EXPECT_EQ(format_socket_address(read_loopback_bind_address("VELK_SERVER_BIND", "127.0.0.1:8080", kFailure)),
              "127.0.0.1:8080");
  }
  ScopedEnv set("VELK_SERVER_BIND", "[::1]:8443");
  EXPECT_EQ(format_socket_address(read_loopback_bind_address("VELK_SERVER_BIND", "127.0.0.1:8080", kFailure)),
            "[::1]:8443");
}

TEST(BindAddressTest, ARefusedValueIsTheInputStage) {
  for (const std::string value : {"", "0.0.0.0:8080"}) {
    ScopedEnv set("VELK_SERVER_BIND", value);
    try {
      read_loopback_bind_address("VELK_SERVER_BIND", "127.0.0.1:8080", kFailure);
      ADD_FAILURE() << value;
    } catch (const CliError& error) {
      EXPECT_EQ(error.code(), "VELK_CLI_503_SERVER_DEV");
      EXPECT_EQ(error.message(), "local server input failed: " + std::string(kFailure));
    }
  }
}

}  // namespace
}  // namespace velk::cli
