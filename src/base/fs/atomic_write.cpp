#include "base/fs/atomic_write.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "base/fs/flush.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/temp_file.hpp"

namespace velk::fs {

namespace {

// As many links as the kernel follows in one path before ELOOP.
constexpr int kMaxLinksFollowed = 40;

// The target of the symbolic link at `link`; nothing when `link` is no link
// or cannot be looked at (the write then meets what is there).
std::optional<std::filesystem::path> link_target(const std::filesystem::path& link) {
  std::error_code error;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(link, error)) || error) return std::nullopt;
  std::filesystem::path target = std::filesystem::read_symlink(link, error);
  if (error) throw FsError::from_errno(error.value(), link);
  return target;
}

// The file a write to `path` lands in: `path` itself, or the final target
// of the chain of symbolic links it names.
std::filesystem::path write_destination(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
    std::optional<std::filesystem::path> target = link_target(current);
    if (!target) return current;
    current = target->is_absolute() ? *target : current.parent_path() / *target;
  }
  throw FsError::from_errno(ELOOP, path);
}

// The permission bits of the file being replaced, or those of a new file:
// `new_file_mode`, else 0666 under the umask.
mode_t replacement_mode(const std::filesystem::path& destination, std::optional<mode_t> new_file_mode) {
  struct stat existing {};
  if (::stat(destination.c_str(), &existing) == 0) return existing.st_mode & 07777;
  if (errno == ENOENT) return new_file_mode ? *new_file_mode : mode_under_umask(0666);
  throw FsError::from_errno(errno, destination);
}

using ContentWriter = std::function<void(const std::function<void(std::string_view)>&)>;

void write_through_links(const std::filesystem::path& target, const ContentWriter& write_content,
                         std::optional<mode_t> new_file_mode) {
  const std::filesystem::path destination = write_destination(target);
  std::filesystem::path directory = destination.parent_path();
  if (directory.empty()) directory = ".";
  TempFile file = TempFile::create_in(directory);
  write_content([&](std::string_view piece) { file.write_all(piece); });
  file.set_permissions(replacement_mode(destination, new_file_mode));
  file.sync();
  file.persist(destination);
  sync_directory(directory);
}

ContentWriter whole(std::string_view bytes) {
  return [bytes](const std::function<void(std::string_view)>& write) { write(bytes); };
}

std::string_view text_of(std::span<const std::uint8_t> bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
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

void write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  write_through_links(target, whole(text_of(bytes)), std::nullopt);
}

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  write_through_links(target, whole(bytes), std::nullopt);
}

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes, mode_t new_file_mode) {
  write_through_links(target, whole(bytes), new_file_mode);
}

void write_file_atomically(const std::filesystem::path& target, const ContentWriter& write_content) {
  write_through_links(target, write_content, std::nullopt);
}

}  // namespace velk::fs
