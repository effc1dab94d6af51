#include "cli/mcp_hosts/host_file_replace.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdint>

#include "base/crypto/random.hpp"

namespace velk::cli {
namespace {

constexpr std::size_t kTempNameAttempts = 65536;
constexpr std::string_view kAlphanumerics = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string random_temp_name() {
  std::array<std::uint8_t, 6> bytes{};
  std::string name = ".tmp";
  for (;;) {
    crypto::fill_random(bytes);
    bool fair = true;
    // Bytes of 248 and over would favour the first letters.
    for (std::uint8_t byte : bytes) fair = fair && byte < 248;
    if (!fair) continue;
    for (std::uint8_t byte : bytes) name += kAlphanumerics[byte % kAlphanumerics.size()];
    return name;
  }
}

// The descriptor of a newly created temporary file and its path.
struct TempFile {
  int descriptor = -1;
  std::filesystem::path path;
};

TempFile create_temp_file(const std::filesystem::path& directory) {
  for (std::size_t attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::filesystem::path path = directory / random_temp_name();
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0) return TempFile{descriptor, std::move(path)};
    if (errno != EEXIST) throw fs::FsError::from_errno(errno, path);
  }
  throw fs::FsError(EEXIST, directory, "too many temporary files exist");
}

void write_all(int descriptor, const std::filesystem::path& path, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw fs::FsError::from_errno(errno, path);
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Fills the new file and moves it over the target; the caller removes it on
// failure.
void fill_and_rename(const TempFile& temp, const std::filesystem::path& file, std::string_view text) {
  write_all(temp.descriptor, temp.path, text);
  struct stat target {};
  if (::stat(file.c_str(), &target) == 0) {
    if (::fchmod(temp.descriptor, target.st_mode & 07777) != 0) throw fs::FsError::from_errno(errno, file);
  } else if (errno != ENOENT) {
    throw fs::FsError::from_errno(errno, file);
  }
  if (::fsync(temp.descriptor) != 0) throw fs::FsError::from_errno(errno, temp.path);
  if (::rename(temp.path.c_str(), file.c_str()) != 0) throw fs::FsError::from_errno(errno, file);
}

}  // namespace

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

void replace_host_file(const std::filesystem::path& file, std::string_view text) {
  const TempFile temp = create_temp_file(host_file_directory(file));
  try {
    fill_and_rename(temp, file, text);
  } catch (const fs::FsError&) {
    ::close(temp.descriptor);
    ::unlink(temp.path.c_str());
    throw;
  }
  ::close(temp.descriptor);
}

}  // namespace velk::cli
