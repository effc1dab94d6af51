#include <gtest/gtest.h>
#include <unistd.h>

#include "client/home/store_checks.hpp"
#include "client/home/store_document.hpp"
#include "client/home/store_lock.hpp"
#include "client/home/temp_home.hpp"

namespace velk::client {
namespace {

constexpr uid_t kNobody = 65534;

mode_t mode_of(const std::filesystem::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(StoreSafetyTest, ModeBitsAreCheckedPerFile) {
  struct Case {
    std::string_view name;
    mode_t mode;
    bool accepted;
  };
  for (const Case& c : {Case{"credentials.toml", 0600, true}, Case{"credentials.toml", 0640, false},
                        Case{"credentials.toml", 0604, false}, Case{"config.toml", 0644, true},
                        Case{"config.toml", 0664, false}, Case{"config.toml", 0646, false}}) {
    TempHome home;
    const std::filesystem::path path = home.write(c.name, "a = 1\n", c.mode);
    const std::string outcome = store_outcome([&] { read_store_file({home.dir(), std::string(c.name)}); });
    EXPECT_EQ(outcome, c.accepted ? "ok" : "unsafe_store: " + path.string() + " is accessible to other users")
        << c.name << " " << std::oct << c.mode;
  }
}

TEST(StoreSafetyTest, TheHomeMayNotBeWritableByOthers) {
  TempHome home;
  home.write("credentials.toml", "a = 1\n");
  ::chmod(home.dir().c_str(), 0755);
  EXPECT_EQ(store_outcome([&] { read_store_file(StoreFile::credentials(home.dir())); }), "ok");
  ::chmod(home.dir().c_str(), 0775);
  const std::string refusal = "unsafe_store: " + home.dir().string() + " is accessible to other users";
  EXPECT_EQ(store_outcome([&] { read_store_file(StoreFile::credentials(home.dir())); }), refusal);
  EXPECT_EQ(store_outcome([&] { lock_config_home(home.dir()); }), refusal);
}

TEST(StoreSafetyTest, SymbolicLinksAreRefusedEvenToSafeTargets) {
  TempHome home;
  const std::filesystem::path real = home.write("real.toml", "a = 1\n");
  std::filesystem::create_symlink(real, home.dir() / "credentials.toml");
  EXPECT_EQ(store_outcome([&] { read_store_file(StoreFile::credentials(home.dir())); }),
            "unsafe_store: " + (home.dir() / "credentials.toml").string() + " is not a regular file");

  const std::filesystem::path linked_home = home.dir() / "linked";
  std::filesystem::create_directory_symlink(home.dir(), linked_home);
  EXPECT_EQ(store_outcome([&] { read_store_file(StoreFile::credentials(linked_home)); }),
            "unsafe_store: " + linked_home.string() + " is not a directory");
  EXPECT_EQ(store_outcome([&] { lock_config_home(linked_home); }),
            "unsafe_store: " + linked_home.string() + " is not a directory");
}

TEST(StoreSafetyTest, FilesOfAnotherOwnerAreRefusedWhateverTheirMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  TempHome home;
  const std::filesystem::path path = home.write("credentials.toml", "a = 1\n");
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(store_outcome([&] { read_store_file(StoreFile::credentials(home.dir())); }),
            "unsafe_store: " + path.string() + " is owned by another user");
  ASSERT_EQ(::chown(home.dir().c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(store_outcome([&] { read_store_file(StoreFile::credentials(home.dir())); }),
            "unsafe_store: " + home.dir().string() + " is owned by another user");
}

TEST(StoreSafetyTest, AMissingHomeReadsAsNothingAndTheLockCreatesItPrivate) {
  TempHome home;
  const std::filesystem::path missing = home.dir() / "a" / "b";
  EXPECT_FALSE(read_store_file(StoreFile::credentials(missing)));
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(load_store_document(StoreFile::credentials(missing)).text().empty());
  { const StoreLock lock = lock_config_home(missing); }
  EXPECT_EQ(mode_of(missing), 0700U);
  EXPECT_EQ(mode_of(home.dir() / "a"), 0700U);
}

TEST(StoreSafetyTest, BadTomlIsCorruptAndBadUtf8IsAnIoFailure) {
  TempHome home;
  const std::filesystem::path path = home.write("credentials.toml", "[default\n");
  EXPECT_EQ(store_outcome([&] { load_store_document(StoreFile::credentials(home.dir())); }),
            "corrupt: " + path.string() + " is not valid TOML");
  home.write("credentials.toml", "a = \"\xff\"\n");
  EXPECT_EQ(store_outcome([&] { load_store_document(StoreFile::credentials(home.dir())); }),
            "io: credential file IO failed: stream did not contain valid UTF-8");
  const ClientError error = [&] {
    try {
      load_store_document(StoreFile::credentials(home.dir()));
    } catch (const ClientError& caught) {
      return caught;
    }
    return ClientError(ClientError::NoCredentials{});
  }();
  EXPECT_STREQ(error.what(),
               "saved user login cannot be used (io): credential file IO failed: stream did not contain "
               "valid UTF-8");
}

TEST(StoreSafetyTest, AWrittenDocumentIsPrivateAndLeavesNoTemporaryFile) {
  TempHome home;
  const StoreFile file = StoreFile::credentials(home.dir());
  TomlDocument document = load_store_document(file);
  write_store_document(file, document);
  EXPECT_EQ(mode_of(file.path()), 0600U);
  EXPECT_EQ(home.read("credentials.toml"), "");

  home.write("credentials.toml", "# kept\n[default]\napi_key = \"k\"\n", 0600);
  document = load_store_document(file);
  document.set_string("default", "api_key", "k2");
  write_store_document(file, document);
  EXPECT_EQ(home.read("credentials.toml"), "# kept\n[default]\napi_key = \"k2\"\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.dir()), {}), 1);
}

TEST(StoreSafetyTest, AnEditedTextThatIsNotTomlIsNeverWritten) {
  TempHome home;
  const StoreFile file = StoreFile::credentials(home.dir());
  const std::string before = "[default]\napi_key = \"k\"\n";
  home.write("credentials.toml", before);
  TomlDocument document = load_store_document(file);
  document.set_string("default", "access_token", "\xff");  // not UTF-8
  EXPECT_EQ(store_outcome([&] { write_store_document(file, document); }),
            "corrupt: the edited " + file.path().string() + " would not be valid TOML; the file was left as it was");
  EXPECT_EQ(home.read("credentials.toml"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.dir()), {}), 1);
}

TEST(StoreSafetyTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
  TempHome home;
  // A directory with an entry in place of the file: the rename fails.
  std::filesystem::create_directory(home.dir() / "credentials.toml");
  home.write("credentials.toml/inside", "x");
  const std::string outcome =
      store_outcome([&] { write_store_document(StoreFile::credentials(home.dir()), *TomlDocument::parse("a = 1\n")); });
  EXPECT_EQ(outcome.rfind("io: credential file IO failed: ", 0), 0U) << outcome;
  EXPECT_EQ(home.read("credentials.toml/inside"), "x");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.dir()), {}), 1);
}

}  // namespace
}  // namespace velk::client
