#include "cli/mcp_hosts/host_file_access.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace velk::cli {

HostDirectoryLock::HostDirectoryLock(const std::filesystem::path& directory) {
  descriptor_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ < 0) throw fs::FsError::from_errno(errno, directory);
  while (::flock(descriptor_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(descriptor_);
    throw fs::FsError::from_errno(error, directory);
  }
}

HostDirectoryLock::~HostDirectoryLock() { ::close(descriptor_); }

std::filesystem::path host_file_directory(const std::filesystem::path& file) {
  std::filesystem::path directory = file.parent_path();
  return directory.empty() ? std::filesystem::path(".") : directory;
}

std::optional<std::string> read_host_file(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw fs::FsError::from_errno(errno, file);
  }
  std::string content;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(descriptor);
      throw fs::FsError::from_errno(error, file);
    }
    content.append(buffer.data(), static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return content;
}

}  // namespace velk::cli
