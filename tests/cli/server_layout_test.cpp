#include "cli/local_server/server_layout.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/error/cli_error.hpp"
#include "support/scratch_directory.hpp"

namespace velk::cli {
namespace {

using velk::testing::ScratchDirectory;

namespace stdfs = std::filesystem;

class ServerLayoutTest : public ::testing::Test {
 protected:
  const stdfs::path& home() const { return scratch_.path(); }

  void install_server(const std::string& version) {
    stdfs::create_directories(home() / "versions" / version);
    std::ofstream(home() / "versions" / version / "velk-server") << "#!/bin/sh\n";
  }

  void link_current(const stdfs::path& target) {
    stdfs::remove(home() / "current");
    stdfs::create_symlink(target, home() / "current");
  }

  std::optional<std::string> installed() const {
    const auto found = installed_server_version(home());
    if (!found) return std::nullopt;
    EXPECT_EQ(found->version_dir, home() / "versions" / semver_text(found->version));
    return semver_text(found->version);
  }

  ScratchDirectory scratch_;
};

TEST_F(ServerLayoutTest, CurrentNamesTheInstalledRelease) {
  install_server("0.1.1");
  install_server("0.2.0");
  install_server("0.2.0-rc.1");
  link_current("versions/0.1.1");
  EXPECT_EQ(installed(), "0.1.1");
  link_current("/elsewhere/versions/0.2.0");
  EXPECT_EQ(installed(), "0.2.0");
  link_current("versions/0.2.0/");
  EXPECT_EQ(installed(), "0.2.0");
  link_current("versions/0.2.0-rc.1");
  EXPECT_EQ(installed(), "0.2.0-rc.1");
}

TEST_F(ServerLayoutTest, AnythingElseIsNotInstalled) {
  EXPECT_EQ(installed(), std::nullopt);
  install_server("0.1.1");
  stdfs::create_directories(home() / "versions" / "0.3.0" / "velk-server");
  for (const char* target : {"versions/latest", "versions/v0.1.1", "versions/0.3.0", "versions/0.4.0", ".."}) {
    link_current(target);
    EXPECT_EQ(installed(), std::nullopt) << target;
  }
  stdfs::remove(home() / "current");
  stdfs::create_directory(home() / "current");
  EXPECT_EQ(installed(), std::nullopt);
}

TEST_F(ServerLayoutTest, SwitchingReplacesCurrentAndAStaleNextLink) {
  install_server("0.1.1");
  link_current("versions/0.1.1");
  stdfs::create_symlink("versions/stale", home() / ".current.next");
  switch_current_server_version(home(), spec::parse_semver("0.2.0"));
  EXPECT_EQ(stdfs::read_symlink(home() / "current"), "versions/0.2.0");
  EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(home() / ".current.next")));
  EXPECT_EQ(installed(), std::nullopt);  // the link dangles
}

TEST_F(ServerLayoutTest, SwitchingInAMissingHomeFailsAsIo) {
  try {
    switch_current_server_version(home() / "missing", spec::parse_semver("0.1.1"));
    ADD_FAILURE();
  } catch (const CliError& error) {
    EXPECT_EQ(error.code(), "VELK_CLI_500_IO");
  }
}

TEST_F(ServerLayoutTest, TheRecordedDigestCatchesAChangedServer) {
  install_server("0.1.1");
  const stdfs::path dir = home() / "versions" / "0.1.1";
  EXPECT_THROW(check_server_digest(dir), CliError);  // nothing recorded
  record_server_digest(dir);
  EXPECT_NO_THROW(check_server_digest(dir));
  std::ofstream(dir / "velk-server", std::ios::app) << "echo changed\n";
  try {
    check_server_digest(dir);
    ADD_FAILURE();
  } catch (const CliError& error) {
    EXPECT_EQ(error.code(), "VELK_CLI_422_SERVER_RELEASE_UNVERIFIED");
  }
}

TEST(CaretCompatibleTest, FollowsTheCaretRule) {
  const auto cli = spec::parse_semver("0.1.1");
  for (const char* version : {"0.1.7", "0.1.0-rc.2", "0.1.1", "0.1.0"}) {
    EXPECT_TRUE(caret_compatible(cli, spec::parse_semver(version))) << version;
  }
  for (const char* version : {"0.2.0", "1.1.1", "0.0.1"}) {
    EXPECT_FALSE(caret_compatible(cli, spec::parse_semver(version))) << version;
  }
  EXPECT_FALSE(caret_compatible(spec::parse_semver("0.0.3"), spec::parse_semver("0.0.4")));
  EXPECT_TRUE(caret_compatible(spec::parse_semver("1.2.0"), spec::parse_semver("1.9.0")));
}

}  // namespace
}  // namespace velk::cli
