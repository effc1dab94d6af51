#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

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

  std::vector<std::string> names() const { return names_in(dir_); }

  static std::vector<std::string> names_in(const stdfs::path& directory) {
    std::vector<std::string> out;
    for (const auto& entry : stdfs::directory_iterator(directory)) out.push_back(entry.path().filename());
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

  const std::string binary("a\0b\xff", 4);
  write_file_atomically(target, binary);
  EXPECT_EQ(read_file(target), binary);
  EXPECT_EQ(names(), std::vector<std::string>{"config.toml"});
}

TEST_F(FsTest, AtomicWriteInPiecesReplacesWholeOrNotAtAll) {
  const stdfs::path target = dir_ / "results.json";
  using Write = std::function<void(std::string_view)>;
  write_file_atomically(target, [](const Write& write) {
    write("{");
    write("");
    write("}");
  });
  EXPECT_EQ(read_file(target), "{}");
  // A writer that fails after some pieces leaves the earlier file.
  EXPECT_THROW(write_file_atomically(target,
                                     [](const Write& write) {
                                       write("partial");
                                       throw std::runtime_error("scoring failed");
                                     }),
               std::runtime_error);
  EXPECT_EQ(read_file(target), "{}");
  EXPECT_EQ(names(), std::vector<std::string>{"results.json"});
}

TEST_F(FsTest, AtomicWriteKeepsTheModeOfTheFileItReplaces) {
  const mode_t saved = ::umask(027);
  struct Case {
    const char* name;
    std::optional<mode_t> existing_mode;
    mode_t expected;
  };
  const Case cases[] = {
      {"new file", std::nullopt, 0640},
      {"private", 0600, 0600},
      {"shared", 0664, 0664},
      {"read only", 0400, 0400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const stdfs::path target = dir_ / c.name;
    if (c.existing_mode) {
      std::ofstream(target) << "old";
      ASSERT_EQ(::chmod(target.c_str(), *c.existing_mode), 0);
    }
    write_file_atomically(target, std::string_view("new"));
    EXPECT_EQ(mode_of(target), c.expected);
    EXPECT_EQ(read_file(target), "new");
  }
  ::umask(saved);
}

TEST_F(FsTest, AtomicWriteThroughALinkReplacesItsFinalTarget) {
  // card.yaml -> ../shared/alias.yaml -> real.yaml (relative links, across directories)
  stdfs::create_directory(dir_ / "work");
  stdfs::create_directory(dir_ / "shared");
  const stdfs::path real = dir_ / "shared" / "real.yaml";
  std::ofstream(real) << "old";
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  stdfs::create_symlink("real.yaml", dir_ / "shared" / "alias.yaml");
  const stdfs::path link = dir_ / "work" / "card.yaml";
  stdfs::create_symlink("../shared/alias.yaml", link);

  write_file_atomically(link, std::string_view("new"));
  EXPECT_TRUE(stdfs::is_symlink(stdfs::symlink_status(link)));
  EXPECT_EQ(stdfs::read_symlink(link), "../shared/alias.yaml");
  EXPECT_TRUE(stdfs::is_symlink(stdfs::symlink_status(dir_ / "shared" / "alias.yaml")));
  EXPECT_EQ(read_file(real), "new");
  EXPECT_EQ(mode_of(real), 0600u);
  // The temporary file stood beside the target and is gone.
  EXPECT_EQ(names_in(dir_ / "shared"), (std::vector<std::string>{"alias.yaml", "real.yaml"}));
  EXPECT_EQ(names_in(dir_ / "work"), std::vector<std::string>{"card.yaml"});
}

TEST_F(FsTest, AtomicWriteThroughADanglingLinkCreatesItsTarget) {
  const stdfs::path link = dir_ / "prompt.json";
  stdfs::create_symlink(dir_ / "made.json", link);
  write_file_atomically(link, std::string_view("{}"));
  EXPECT_TRUE(stdfs::is_symlink(stdfs::symlink_status(link)));
  EXPECT_EQ(read_file(dir_ / "made.json"), "{}");
}

TEST_F(FsTest, AtomicWriteRefusesALoopOfLinks) {
  stdfs::create_symlink("b", dir_ / "a");
  stdfs::create_symlink("a", dir_ / "b");
  try {
    write_file_atomically(dir_ / "a", std::string_view("x"));
    ADD_FAILURE() << "written";
  } catch (const FsError& e) {
    EXPECT_EQ(e.error_number(), ELOOP);
    EXPECT_EQ(e.path(), dir_ / "a");
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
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
    const std::regex expected("No such file or directory \\(os error 2\\) at path \"" + (dir_ / "absent").string() +
                              "/\\.tmp[A-Za-z0-9]{6}\"");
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
