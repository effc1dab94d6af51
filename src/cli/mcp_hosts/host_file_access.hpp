#pragma once

// Reading and replacing a host's configuration file while other velk runs
// are kept out of it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/fs/fs_error.hpp"

namespace velk::cli {

// An exclusive advisory lock (flock) on the directory of a host file, held
// from the read to the rename so that two installs never interleave their
// edits of one file. The directory, not the file, carries the lock: the
// rename replaces the file's inode.
class HostDirectoryLock {
 public:
  // Throws fs::FsError.
  explicit HostDirectoryLock(const std::filesystem::path& directory);
  ~HostDirectoryLock();
  HostDirectoryLock(const HostDirectoryLock&) = delete;
  HostDirectoryLock& operator=(const HostDirectoryLock&) = delete;

 private:
  int descriptor_ = -1;
};

// The directory holding the file: its parent, or "." when it has none.
std::filesystem::path host_file_directory(const std::filesystem::path& file);

// The file's bytes; nothing when it does not exist. Throws fs::FsError.
std::optional<std::string> read_host_file(const std::filesystem::path& file);

// Writes the text to a new ".tmp" file of six random letters and digits in
// the file's directory (mode 0600, created exclusively, flushed), gives it
// the permission bits of the file it replaces, and renames it over the file.
// On failure the new file is removed and the old one stays as it was.
// Throws fs::FsError.
void replace_host_file(const std::filesystem::path& file, std::string_view text);

}  // namespace velk::cli
