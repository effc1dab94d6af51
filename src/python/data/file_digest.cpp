#include "python/data/file_digest.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <span>
#include <system_error>
#include <utility>

#include "base/text/hex.hpp"
#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

// Large reads keep the digest pass at the speed of SHA-256 itself.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// How long the appending digest waits for more bytes before it looks again.
constexpr auto kPollInterval = std::chrono::milliseconds(2);

std::string errno_text(int error_number) { return std::system_category().message(error_number); }

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  explicit ReadOnlyFile(const std::filesystem::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadOnlyFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  ReadOnlyFile(ReadOnlyFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }

  bool is_open() const { return descriptor_ >= 0; }

  // The count of bytes read; 0 at the current end. Throws the error text.
  std::size_t read(std::span<std::uint8_t> buffer) {
    while (true) {
      const ssize_t count = ::read(descriptor_, buffer.data(), buffer.size());
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw local_io_error(errno_text(errno));
    }
  }

 private:
  int descriptor_ = -1;
};

// Feeds the file from its current position to its current end.
std::uint64_t hash_to_end(ReadOnlyFile& file, crypto::Sha256& hasher, std::span<std::uint8_t> buffer) {
  std::uint64_t total = 0;
  while (const std::size_t count = file.read(buffer)) {
    hasher.update(std::span<const std::uint8_t>(buffer.data(), count));
    total += count;
  }
  return total;
}

}  // namespace

FileDigest digest_file(const std::filesystem::path& path) {
  std::error_code status_error;
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, status_error)) || status_error) {
    throw not_a_file_error(path);
  }
  ReadOnlyFile file(path);
  if (!file.is_open()) throw local_io_error(errno_text(errno));
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize);
  crypto::Sha256 hasher;
  FileDigest digest;
  digest.byte_count = hash_to_end(file, hasher, std::span<std::uint8_t>(buffer.get(), kBlockSize));
  digest.sha256 = text::to_hex_lower(hasher.finish());
  return digest;
}

AppendingFileDigest::AppendingFileDigest(std::filesystem::path path)
    : path_(std::move(path)), thread_([this] { run(); }) {}

AppendingFileDigest::~AppendingFileDigest() {
  {
    std::lock_guard lock(mutex_);
    writer_done_ = true;
  }
  written_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool AppendingFileDigest::wait_while_writing() {
  std::unique_lock lock(mutex_);
  written_.wait_for(lock, kPollInterval, [this] { return writer_done_; });
  return !writer_done_;
}

void AppendingFileDigest::run() {
  try {
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize);
    const std::span<std::uint8_t> block(buffer.get(), kBlockSize);
    ReadOnlyFile file;
    // The writer creates the file; until then there is nothing to read.
    while (!file.is_open()) {
      const bool writing = wait_while_writing();
      file = ReadOnlyFile(path_);
      if (!file.is_open() && !writing) throw local_io_error(errno_text(errno));
    }
    while (true) {
      byte_count_ += hash_to_end(file, hasher_, block);
      if (!wait_while_writing()) break;
    }
    // The writer has closed the file: what it holds now is all of it.
    byte_count_ += hash_to_end(file, hasher_, block);
  } catch (const spec::VelkError& error) {
    failure_ = error.details().value("source", error.message());
  } catch (const std::exception& error) {
    failure_ = error.what();
  }
}

FileDigest AppendingFileDigest::finish() {
  {
    std::lock_guard lock(mutex_);
    writer_done_ = true;
  }
  written_.notify_all();
  thread_.join();
  if (failure_) throw local_io_error(*failure_);
  return FileDigest{byte_count_, text::to_hex_lower(hasher_.finish())};
}

}  // namespace velk::python
