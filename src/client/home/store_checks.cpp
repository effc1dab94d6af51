#include "client/home/store_checks.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/utf8_check.hpp"
#include "client/home/store_failure.hpp"

namespace velk::client {
namespace {

constexpr mode_t kGroupOtherWrite = 0022;
constexpr mode_t kGroupOtherAny = 0077;

void check_owner_and_mode(const struct stat& status, const std::filesystem::path& path, mode_t forbidden) {
  if (status.st_uid != ::geteuid()) throw unsafe_store(path, "is owned by another user");
  if ((status.st_mode & forbidden) != 0) throw unsafe_store(path, "is accessible to other users");
}

// Creates the directory and its missing ancestors with mode 0700.
void create_store_dir(const std::filesystem::path& dir) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : dir) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      throw store_io_failure(fs::os_error_text(errno));
    }
  }
}

class OpenDescriptor {
 public:
  explicit OpenDescriptor(int fd) : fd_(fd) {}
  ~OpenDescriptor() { ::close(fd_); }
  OpenDescriptor(const OpenDescriptor&) = delete;
  OpenDescriptor& operator=(const OpenDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool check_store_dir(const std::filesystem::path& dir, bool create) {
  struct stat status {};
  if (::lstat(dir.c_str(), &status) != 0) {
    if (errno != ENOENT) throw store_io_failure(fs::os_error_text(errno));
    if (!create) return false;
    create_store_dir(dir);
    return true;
  }
  if (!S_ISDIR(status.st_mode)) throw unsafe_store(dir, "is not a directory");
  check_owner_and_mode(status, dir, kGroupOtherWrite);
  return true;
}

std::optional<std::string> read_store_file(const StoreFile& file) {
  if (!check_store_dir(file.dir, false)) return std::nullopt;
  const std::filesystem::path path = file.path();
  // The checks look at the file that was opened, so nothing can swap it in
  // between; O_NOFOLLOW refuses a symbolic link, O_NONBLOCK keeps a FIFO
  // from blocking the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP) throw unsafe_store(path, "is not a regular file");
    throw store_io_failure(fs::os_error_text(errno));
  }
  const OpenDescriptor descriptor(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) throw store_io_failure(fs::os_error_text(errno));
  if (!S_ISREG(status.st_mode)) throw unsafe_store(path, "is not a regular file");
  check_owner_and_mode(status, path, file.name == kCredentialsFileName ? kGroupOtherAny : kGroupOtherWrite);
  std::string text;
  try {
    text = fs::read_open_file(fd, path);
  } catch (const fs::FsError& error) {
    throw store_io_failure(fs::os_error_text(error.error_number()));
  }
  if (text::find_utf8_error(text)) throw store_io_failure("stream did not contain valid UTF-8");
  return text;
}

}  // namespace velk::client
