#include "base/fs/read_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/fs/fs_error.hpp"

namespace velk::fs {

std::string read_open_file(int descriptor, const std::filesystem::path& path) {
  std::string content;
  char buffer[8192];
  while (true) {
    const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FsError::from_errno(errno, path);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

std::string read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FsError::from_errno(errno, path);
  try {
    std::string content = read_open_file(fd, path);
    ::close(fd);
    return content;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace velk::fs
