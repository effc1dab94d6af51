#include "python/data/artifact_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "base/crypto/sha256.hpp"
#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

std::string write_error_text(int error_number) { return std::system_category().message(error_number); }

// Creates or truncates the file and writes the bytes to it.
void write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) throw local_io_error(write_error_text(errno));
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error_number = errno;
      ::close(descriptor);
      throw local_io_error(write_error_text(error_number));
    }
    written += static_cast<std::size_t>(count);
  }
  if (::close(descriptor) != 0) throw local_io_error(write_error_text(errno));
}

}  // namespace

void create_artifact_dir(const std::filesystem::path& artifact) {
  std::error_code error;
  std::filesystem::create_directories(artifact.parent_path(), error);
  if (error) throw local_io_error(error.message());
}

std::filesystem::path temporary_sibling(const std::filesystem::path& artifact) {
  std::filesystem::path name = artifact.stem();
  name += ".tmp";
  name += artifact.extension();
  return artifact.parent_path() / name;
}

ArtifactWrite::ArtifactWrite(std::filesystem::path artifact)
    : artifact_(std::move(artifact)), temporary_(temporary_sibling(artifact_)) {}

ArtifactWrite::~ArtifactWrite() {
  if (committed_) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void ArtifactWrite::commit() {
  std::error_code error;
  std::filesystem::rename(temporary_, artifact_, error);
  if (error) throw local_io_error(error.message());
  committed_ = true;
}

FileDigest write_artifact_bytes(const std::filesystem::path& artifact, std::string_view bytes) {
  create_artifact_dir(artifact);
  ArtifactWrite file(artifact);
  write_new_file(file.temporary(), bytes);
  file.commit();
  return FileDigest{bytes.size(), crypto::sha256_hex(bytes)};
}

void require_regular_file(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, error)) || error) throw not_a_file_error(path);
}

spec::DataStats data_stats_of(const FileDigest& digest, std::uint64_t column_count) {
  spec::DataStats stats;
  stats.byte_count = digest.byte_count;
  stats.sha256 = digest.sha256;
  constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
  stats.col_count = static_cast<std::uint32_t>(column_count > kMaxCount ? kMaxCount : column_count);
  return stats;
}

spec::DataStats data_stats_for_file(const std::filesystem::path& path, std::uint64_t column_count) {
  return data_stats_of(digest_file(path), column_count);
}

}  // namespace velk::python
