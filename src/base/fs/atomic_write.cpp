#include "base/fs/atomic_write.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "base/fs/fs_error.hpp"
#include "base/fs/temp_file.hpp"

namespace velk::fs {

namespace {

// The permission bits the new file should get, if not the 0600 it is made with.
std::optional<mode_t> new_file_mode(const std::filesystem::path& target,
                                    const AtomicWriteOptions& options) {
  if (options.mode) return options.mode;
  if (!options.keep_existing_mode) return std::nullopt;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
  if (errno == ENOENT) return std::nullopt;
  throw FsError::from_errno(errno, target);
}

}  // namespace

mode_t mode_under_umask(mode_t requested) {
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
      break;
    }
  }
  return requested & ~mask;
}

void write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           const AtomicWriteOptions& options) {
  std::filesystem::path directory = target.parent_path();
  if (directory.empty()) directory = ".";
  TempFile file = TempFile::create_in(directory);
  file.write_all(bytes);
  if (const auto mode = new_file_mode(target, options)) file.set_permissions(*mode);
  file.sync();
  file.persist(target);
  sync_directory(directory);
}

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           const AtomicWriteOptions& options) {
  write_file_atomically(
      target, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), options);
}

}  // namespace velk::fs
