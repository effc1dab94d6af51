#include "python/data/artifact_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <memory>
#include <span>
#include <system_error>
#include <utility>

#include "base/crypto/sha256.hpp"
#include "base/text/hex.hpp"
#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

// Large reads keep the digest pass at the speed of SHA-256 itself.
constexpr std::size_t kHashBufferSize = std::size_t{1} << 20;

std::string errno_text(int error_number) { return std::system_category().message(error_number); }

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::filesystem::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ < 0) throw local_io_error(errno_text(errno));
    ::posix_fadvise(descriptor_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  ~ReadOnlyFile() { ::close(descriptor_); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  std::size_t read(std::span<std::uint8_t> buffer) {
    while (true) {
      const ssize_t count = ::read(descriptor_, buffer.data(), buffer.size());
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw local_io_error(errno_text(errno));
    }
  }

 private:
  int descriptor_;
};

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

void require_regular_file(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, error)) || error) throw not_a_file_error(path);
}

spec::DataStats data_stats_for_file(const std::filesystem::path& path, std::uint64_t column_count) {
  require_regular_file(path);
  ReadOnlyFile file(path);
  crypto::Sha256 hasher;
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kHashBufferSize);
  spec::DataStats stats;
  while (const std::size_t count = file.read(std::span<std::uint8_t>(buffer.get(), kHashBufferSize))) {
    hasher.update(std::span<const std::uint8_t>(buffer.get(), count));
    stats.byte_count += count;
  }
  stats.sha256 = text::to_hex_lower(hasher.finish());
  constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
  stats.col_count = static_cast<std::uint32_t>(column_count > kMaxCount ? kMaxCount : column_count);
  return stats;
}

}  // namespace velk::python
