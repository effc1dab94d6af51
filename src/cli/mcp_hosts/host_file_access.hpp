#pragma once

// Reading a host's configuration file while other velk runs are kept out of
// it; the edited text replaces it through fs::write_file_atomically.

#include <filesystem>
#include <optional>
#include <string>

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

}  // namespace velk::cli
