#pragma once

#include <filesystem>
#include <string_view>

namespace velk::fs {

// A new directory in the system's temporary directory, named by a prefix
// and six random letters or digits, mode 0700. Removed with everything in
// it when the object goes away (removal errors ignored), unless released.
class TempDirectory {
 public:
  // Throws FsError with the operating system's error text.
  static TempDirectory create(std::string_view prefix);

  ~TempDirectory();
  TempDirectory(TempDirectory&& other) noexcept;
  TempDirectory& operator=(TempDirectory&& other) = delete;
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const noexcept { return path_; }

  // The directory, no longer removed by this object.
  std::filesystem::path release() noexcept;

 private:
  explicit TempDirectory(std::filesystem::path path) : path_(std::move(path)) {}

  std::filesystem::path path_;  // empty once moved from or released
};

}  // namespace velk::fs
