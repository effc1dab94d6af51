#include "cli/local_server/dev_server_launch.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "cli/error/cli_error.hpp"
#include "support/scratch_directory.hpp"

namespace velk::cli {
namespace {

using velk::testing::ScratchDirectory;

class DevServerLaunchTest : public ::testing::Test {
 protected:
  InstalledServer installed(const std::string& version) {
    const auto dir = scratch_.path() / "versions" / version;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "velk-server") << "#!/bin/sh\n";
    record_server_digest(dir);
    return InstalledServer{.version_dir = dir, .version = spec::parse_semver(version)};
  }

  ScratchDirectory scratch_;
  LoopbackAddress http_ = *parse_loopback_address("[::1]:8080");
  LoopbackAddress grpc_ = *parse_loopback_address("127.0.0.1:50051");
};

TEST_F(DevServerLaunchTest, ThePlanCarriesTheUrlAndTheCommandItsVariables) {
  auto plan = prepare_dev_server_launch(installed("0.1.7"), http_, grpc_, std::nullopt);
  EXPECT_EQ(plan.server_url, "http://[::1]:8080");
  auto command = dev_server_command(plan);
  EXPECT_EQ(command.program, scratch_.path() / "versions" / "0.1.7" / "velk-server");
  using Variables = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(command.environment,
            (Variables{{"VELK_SERVER_BIND", "[::1]:8080"}, {"VELK_GRPC_BIND", "127.0.0.1:50051"}}));

  plan.memory_limit = "17179869184";
  plan.sealing_key_file = "/home/u/.config/velk/sealing.key";
  command = dev_server_command(plan);
  EXPECT_EQ(command.environment, (Variables{{"VELK_SERVER_BIND", "[::1]:8080"},
                                            {"VELK_GRPC_BIND", "127.0.0.1:50051"},
                                            {"VELK_GANDREL_MEMORY_LIMIT_BYTES", "17179869184"},
                                            {"VELK_SEALING_KEY_FILE", "/home/u/.config/velk/sealing.key"}}));
}

TEST_F(DevServerLaunchTest, APreReleaseOfTheSameLineIsCompatible) {
  EXPECT_NO_THROW(prepare_dev_server_launch(installed("0.1.0-rc.2"), http_, grpc_, std::nullopt));
}

TEST_F(DevServerLaunchTest, AnotherVersionLineIsIncompatible) {
  for (const char* version : {"0.2.0", "1.1.1"}) {
    try {
      prepare_dev_server_launch(installed(version), http_, grpc_, std::nullopt);
      ADD_FAILURE() << version;
    } catch (const CliError& error) {
      EXPECT_EQ(error.code(), "VELK_CLI_409_SERVER_VERSION_INCOMPATIBLE");
      EXPECT_EQ(error.payload(), (std::vector<std::string>{"0.1.1", version}));
    }
  }
}

TEST_F(DevServerLaunchTest, AServerChangedSinceItsInstallIsNotLaunched) {
  auto release = installed("0.1.1");
  std::ofstream(release.version_dir / "velk-server", std::ios::app) << "exit 0\n";
  try {
    prepare_dev_server_launch(release, http_, grpc_, std::nullopt);
    ADD_FAILURE();
  } catch (const CliError& error) {
    EXPECT_EQ(error.code(), "VELK_CLI_422_SERVER_RELEASE_UNVERIFIED");
  }
}

}  // namespace
}  // namespace velk::cli
