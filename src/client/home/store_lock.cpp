#include "client/home/store_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <thread>

#include "base/fs/fs_error.hpp"
#include "client/home/store_checks.hpp"
#include "client/home/store_failure.hpp"

namespace velk::client {
namespace {

int open_store_dir(const std::filesystem::path& dir) {
  check_store_dir(dir, true);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw store_io_failure(fs::os_error_text(errno));
  return fd;
}

// Whether the lock was taken; false only when `wait` is off and another
// handle holds it.
bool take_flock(int fd, bool wait) {
  while (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    if (errno == EINTR) continue;
    if (!wait && errno == EWOULDBLOCK) return false;
    const int error = errno;
    ::close(fd);
    throw store_io_failure(fs::os_error_text(error));
  }
  return true;
}

}  // namespace

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);
}

StoreLock::StoreLock(StoreLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

StoreLock lock_config_home(const std::filesystem::path& dir) {
  const int fd = open_store_dir(dir);
  take_flock(fd, true);
  return StoreLock(fd);
}

StoreLock lock_config_home_within(const std::filesystem::path& dir, std::chrono::milliseconds limit) {
  const int fd = open_store_dir(dir);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::chrono::milliseconds pause(5);
  while (!take_flock(fd, false)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      throw store_io_failure("the store lock on " + dir.string() + " was not released within " +
                             std::to_string(limit.count()) + " ms");
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(100));
  }
  return StoreLock(fd);
}

}  // namespace velk::client
