#include "python/files/hash_local_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <span>
#include <system_error>

#include "base/crypto/sha256.hpp"
#include "base/text/hex.hpp"
#include "python/files/local_file_error.hpp"

namespace velk::python {
namespace {

constexpr std::size_t kChunkSize = 8192;

// Closes the descriptor on every way out.
class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ < 0) throw LocalFileError::io(errno);
  }
  ~OpenFile() { ::close(descriptor_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // The count of bytes read into the buffer; 0 at the end.
  std::size_t read(std::span<std::uint8_t> buffer) {
    while (true) {
      const ssize_t count = ::read(descriptor_, buffer.data(), buffer.size());
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw LocalFileError::io(errno);
    }
  }

 private:
  int descriptor_;
};

}  // namespace

LocalFileHash hash_local_file(const std::filesystem::path& path) {
  std::error_code status_error;
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, status_error)) || status_error) {
    throw LocalFileError::not_a_file(path);
  }
  OpenFile file(path);
  crypto::Sha256 hasher;
  std::array<std::uint8_t, kChunkSize> buffer;
  LocalFileHash result;
  while (const std::size_t count = file.read(buffer)) {
    hasher.update(std::span<const std::uint8_t>(buffer.data(), count));
    result.size += count;
  }
  const crypto::Sha256Digest digest = hasher.finish();
  result.sha256_hex = text::to_hex_lower(digest);
  return result;
}

}  // namespace velk::python
