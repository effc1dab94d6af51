#include "base/fs/temp_directory.hpp"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "base/fs/fs_error.hpp"

namespace velk::fs {

TempDirectory TempDirectory::create(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
  if (error) throw FsError(error.value(), parent, os_error_text(error.value()));
  std::string pattern = (parent / std::string(prefix)).string() + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    const int error_number = errno;
    throw FsError(error_number, pattern, os_error_text(error_number));
  }
  return TempDirectory(std::filesystem::path(pattern));
}

TempDirectory::~TempDirectory() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TempDirectory::TempDirectory(TempDirectory&& other) noexcept : path_(std::exchange(other.path_, {})) {}

std::filesystem::path TempDirectory::release() noexcept { return std::exchange(path_, {}); }

}  // namespace velk::fs
