#include "cli/local_server/sealing_key.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/text/base64.hpp"
#include "cli/error/cli_error.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"

namespace velk::cli {
namespace {

using velk::testing::ScopedEnv;
using velk::testing::ScratchDirectory;

namespace stdfs = std::filesystem;

class SealingKeyTest : public ::testing::Test {
 protected:
  const stdfs::path& home() const { return scratch_.path(); }
  stdfs::path key_path() const { return home() / "sealing.key"; }

  std::string read_key() const {
    std::ifstream in(key_path());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void write_key(const std::string& text, stdfs::perms mode) {
    std::ofstream(key_path()) << text;
    stdfs::permissions(key_path(), mode);
  }

  ScratchDirectory scratch_;
  ScopedEnv file_{"VELK_SEALING_KEY_FILE", std::nullopt};
  ScopedEnv base64_{"VELK_SEALING_KEY_BASE64", std::nullopt};
};

void expect_persistence_error(const stdfs::path& home) {
  try {
    load_or_create_sealing_key(home);
    ADD_FAILURE() << "no error";
  } catch (const CliError& error) {
    EXPECT_EQ(error.code(), "VELK_CLI_503_SERVER_DEV");
    EXPECT_TRUE(error.message().starts_with("local server local persistence failed: ")) << error.message();
  }
}

TEST_F(SealingKeyTest, TheFirstRunCreatesAPrivateKeyThatLaterRunsKeep) {
  EXPECT_EQ(load_or_create_sealing_key(home()), key_path());
  const std::string key = read_key();
  ASSERT_EQ(key.size(), 44U);
  EXPECT_EQ(text::base64_decode(key).size(), 32U);
  EXPECT_EQ(stdfs::status(key_path()).permissions() & stdfs::perms::all,
            stdfs::perms::owner_read | stdfs::perms::owner_write);
  for (const auto& entry : stdfs::directory_iterator(home()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp"));

  EXPECT_EQ(load_or_create_sealing_key(home()), key_path());
  EXPECT_EQ(read_key(), key);
}

TEST_F(SealingKeyTest, AKeyInTheEnvironmentIsLeftToTheServer) {
  {
    ScopedEnv file("VELK_SEALING_KEY_FILE", "/some/key");
    EXPECT_EQ(load_or_create_sealing_key(home()), std::nullopt);
  }
  {
    ScopedEnv base64("VELK_SEALING_KEY_BASE64", "a2V5");
    EXPECT_EQ(load_or_create_sealing_key(home()), std::nullopt);
  }
  EXPECT_FALSE(stdfs::exists(key_path()));
}

TEST_F(SealingKeyTest, AnEmptyVariableIsLeftToTheServerToo) {
  for (const char* name : {"VELK_SEALING_KEY_FILE", "VELK_SEALING_KEY_BASE64"}) {
    ScopedEnv empty(name, "");
    EXPECT_EQ(load_or_create_sealing_key(home()), std::nullopt) << name;
  }
  EXPECT_FALSE(stdfs::exists(key_path()));
}

TEST_F(SealingKeyTest, AnExistingKeyFileIsUsedWithoutReadingIt) {
  const auto private_mode = stdfs::perms::owner_read | stdfs::perms::owner_write;
  for (const std::string& text : {std::string(44, '*'), std::string("not base64"), std::string()}) {
    write_key(text, private_mode);
    EXPECT_EQ(load_or_create_sealing_key(home()), key_path());
    EXPECT_EQ(read_key(), text);
  }
  stdfs::remove(key_path());
  std::ofstream(home() / "elsewhere") << "kept";
  stdfs::permissions(home() / "elsewhere", private_mode);
  stdfs::create_symlink(home() / "elsewhere", key_path());
  EXPECT_EQ(load_or_create_sealing_key(home()), key_path());
  EXPECT_EQ(read_key(), "kept");
  EXPECT_TRUE(stdfs::is_symlink(key_path()));
}

TEST_F(SealingKeyTest, AKeyOthersCanReadIsRefused) {
  write_key(std::string(44, 'A'), stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
  expect_persistence_error(home());
  stdfs::remove(key_path());
  std::ofstream(home() / "elsewhere") << std::string(44, 'A');
  stdfs::permissions(home() / "elsewhere", stdfs::perms::owner_read | stdfs::perms::others_read);
  stdfs::create_symlink(home() / "elsewhere", key_path());
  expect_persistence_error(home());
}

TEST_F(SealingKeyTest, AKeyPathTakenByAnythingButAFileIsAPersistenceError) {
  stdfs::create_directory(key_path());
  expect_persistence_error(home());
  stdfs::remove(key_path());
  stdfs::create_symlink(home() / "nowhere", key_path());
  expect_persistence_error(home());
  EXPECT_FALSE(stdfs::exists(home() / "nowhere"));
  for (const auto& entry : stdfs::directory_iterator(home()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp"));
}

TEST_F(SealingKeyTest, AMissingHomeIsAPersistenceError) {
  expect_persistence_error(home() / "missing");
  EXPECT_FALSE(stdfs::exists(home() / "missing"));
}

TEST_F(SealingKeyTest, AHomeThatCannotBeWrittenIsAPersistenceError) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  stdfs::create_directory(home() / "locked");
  stdfs::permissions(home() / "locked", stdfs::perms::owner_read | stdfs::perms::owner_exec);
  expect_persistence_error(home() / "locked");
}

}  // namespace
}  // namespace velk::cli
