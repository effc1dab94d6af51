#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "base/fs/atomic_write.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/fs/temp_file.hpp"

namespace velk::fs {
namespace {

namespace stdfs = std::filesystem;

class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (stdfs::temp_directory_path() / "velk-fs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { stdfs::remove_all(dir_); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : stdfs::directory_iterator(dir_)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  static mode_t mode_of(const stdfs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
  }

  stdfs::path dir_;
};

TEST_F(FsTest, AtomicWriteCreatesAndReplacesWithoutLeavingTheTemporaryFile) {
  const stdfs::path target = dir_ / "config.toml";
  write_file_atomically(target, std::string_view("first"));
  EXPECT_EQ(read_file(target), "first");
  EXPECT_EQ(mode_of(target), 0600u);

  const std::string binary("a\0b\xff", 4);
  write_file_atomically(target, binary);
  EXPECT_EQ(read_file(target), binary);
  EXPECT_EQ(names(), std::vector<std::string>{"config.toml"});
}

TEST_F(FsTest, AtomicWriteAppliesTheChosenPermissions) {
  struct Case {
    const char* name;
    std::optional<mode_t> existing_mode;
    AtomicWriteOptions options;
    mode_t expected;
  };
  const Case cases[] = {
      {"default", std::nullopt, {}, 0600},
      {"explicit", std::nullopt, {0644, false}, 0644},
      {"explicit wins", 0640, {0600, true}, 0600},
      {"keep existing", 0640, {std::nullopt, true}, 0640},
      {"keep without existing", std::nullopt, {std::nullopt, true}, 0600},
      {"replace without keeping", 0644, {}, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const stdfs::path target = dir_ / c.name;
    if (c.existing_mode) {
      std::ofstream(target) << "old";
      ASSERT_EQ(::chmod(target.c_str(), *c.existing_mode), 0);
    }
    write_file_atomically(target, std::string_view("new"), c.options);
    EXPECT_EQ(mode_of(target), c.expected);
    EXPECT_EQ(read_file(target), "new");
  }
}

TEST_F(FsTest, ModeUnderUmaskClearsTheMaskedBits) {
  const mode_t saved = ::umask(027);
  EXPECT_EQ(mode_under_umask(0666), 0640u);
  ::umask(0);
  EXPECT_EQ(mode_under_umask(0666), 0666u);
  ::umask(saved);
}

TEST_F(FsTest, FailedRenameLeavesTheTargetAndNoTemporaryFile) {
  const stdfs::path target = dir_ / "occupied";
  stdfs::create_directory(target);
  std::ofstream(target / "inside") << "kept";
  try {
    write_file_atomically(target, std::string_view("new"));
    ADD_FAILURE() << "written";
  } catch (const FsError& e) {
    EXPECT_EQ(e.error_number(), EISDIR);
    EXPECT_EQ(std::string(e.what()), os_error_text(EISDIR));
  }
  EXPECT_EQ(names(), std::vector<std::string>{"occupied"});
  EXPECT_EQ(read_file(target / "inside"), "kept");
}

TEST_F(FsTest, MissingDirectoryNamesTheTemporaryPath) {
  const stdfs::path target = dir_ / "absent" / "file.json";
  try {
    write_file_atomically(target, std::string_view("x"));
    ADD_FAILURE() << "written";
  } catch (const FsError& e) {
    EXPECT_EQ(e.error_number(), ENOENT);
    const std::regex expected("No such file or directory \\(os error 2\\) at path \"" +
                              (dir_ / "absent").string() + "/\\.tmp[A-Za-z0-9]{6}\"");
    EXPECT_TRUE(std::regex_match(std::string(e.what()), expected)) << e.what();
  }
}

TEST_F(FsTest, TempFileIsPrivateAndRemovedUnlessPersisted) {
  stdfs::path path;
  {
    TempFile file = TempFile::create_in(dir_);
    path = file.path();
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex("\\.tmp[A-Za-z0-9]{6}")));
    EXPECT_EQ(path.parent_path(), dir_);
    EXPECT_EQ(mode_of(path), 0600u);
    file.write_all(std::string_view("draft"));
  }
  EXPECT_FALSE(stdfs::exists(path));
  EXPECT_TRUE(names().empty());
}

TEST_F(FsTest, PersistWithoutReplacingKeepsAnExistingTarget) {
  const stdfs::path target = dir_ / "sealing.key";
  {
    TempFile file = TempFile::create_in(dir_);
    file.write_all(std::string_view("first"));
    file.sync();
    EXPECT_TRUE(file.persist_noclobber(target));
  }
  {
    TempFile file = TempFile::create_in(dir_);
    file.write_all(std::string_view("second"));
    EXPECT_FALSE(file.persist_noclobber(target));
  }
  EXPECT_EQ(read_file(target), "first");
  EXPECT_EQ(names(), std::vector<std::string>{"sealing.key"});
}

TEST_F(FsTest, ReadFileReportsTheOperatingSystemError) {
  struct Case {
    stdfs::path path;
    int error_number;
  };
  const Case cases[] = {{dir_ / "missing", ENOENT}, {dir_, EISDIR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      read_file(c.path);
      ADD_FAILURE() << "read";
    } catch (const FsError& e) {
      EXPECT_EQ(e.error_number(), c.error_number);
      EXPECT_EQ(e.path(), c.path);
      EXPECT_EQ(std::string(e.what()), os_error_text(c.error_number));
    }
  }
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace velk::fs
