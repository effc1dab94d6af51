#include "client/registry/artifact_body_stream.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <asio/error.hpp>
#include <asio/system_error.hpp>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "base/runtime/blocking_call.hpp"
#include "base/runtime/interruption.hpp"
#include "client/registry/registry_error.hpp"

namespace velk::client {
namespace {

TransferError io_failure(int error) { return TransferError(TransferError::Io{std::generic_category().message(error)}); }

// The blocking worker gathering a part did not deliver its result: the work
// failed in a way of its own, not by the file's I/O error.
TransferError background_task_failure() { return TransferError(TransferError::Io{"background task failed"}); }

class FileChunkStream : public ChunkStream {
 public:
  explicit FileChunkStream(std::filesystem::path path) : path_(std::move(path)) {}
  ~FileChunkStream() override {
    if (file_ >= 0) close(file_);
  }
  FileChunkStream(const FileChunkStream&) = delete;
  FileChunkStream& operator=(const FileChunkStream&) = delete;

  std::optional<Chunk> next() override {
    if (finished_) return std::nullopt;
    if (file_ < 0) {
      file_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      if (file_ < 0) fail(errno);
    }
    std::string buffer(kArtifactReadBytes, '\0');
    ssize_t got = 0;
    do {
      got = read(file_, buffer.data(), buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) fail(errno);
    if (got == 0) {
      finished_ = true;
      return std::nullopt;
    }
    buffer.resize(static_cast<std::size_t>(got));
    return Chunk(std::move(buffer));
  }

 private:
  [[noreturn]] void fail(int error) {
    finished_ = true;
    throw io_failure(error);
  }

  std::filesystem::path path_;
  int file_ = -1;
  bool finished_ = false;
};

class SourceBodyStream : public ChunkStream {
 public:
  SourceBodyStream(std::unique_ptr<ChunkStream> stream, Chunk leftover)
      : stream_(std::move(stream)), leftover_(std::move(leftover)) {}

  std::optional<Chunk> next() override {
    if (!leftover_.empty()) return std::exchange(leftover_, Chunk(std::string()));
    return stream_->next();
  }

 private:
  std::unique_ptr<ChunkStream> stream_;
  Chunk leftover_;
};

class ProgressCountingStream : public ChunkStream {
 public:
  ProgressCountingStream(std::unique_ptr<ChunkStream> inner, std::optional<std::uint64_t> known_size,
                         UploadProgress progress)
      : inner_(std::move(inner)), known_size_(known_size), progress_(std::move(progress)) {}

  std::optional<Chunk> next() override {
    std::optional<Chunk> chunk = inner_->next();
    if (chunk) {
      handed_on_ += chunk->size();
      progress_(handed_on_, known_size_);
    }
    return chunk;
  }

 private:
  std::unique_ptr<ChunkStream> inner_;
  std::optional<std::uint64_t> known_size_;
  UploadProgress progress_;
  std::uint64_t handed_on_ = 0;
};

// The pull side of a request body: fills the buffer from the current chunk
// and the chunks after it, so each send carries as much as the buffer holds.
class BodyPull {
 public:
  explicit BodyPull(std::unique_ptr<ChunkStream> stream) : stream_(std::move(stream)) {}

  std::size_t read(char* buffer, std::size_t capacity) {
    std::size_t filled = 0;
    while (filled < capacity) {
      if (current_.empty()) {
        std::optional<Chunk> next = stream_->next();
        if (!next) break;
        current_ = std::move(*next);
      }
      const Chunk taken = current_.split_front(capacity - filled);
      std::memcpy(buffer + filled, taken.bytes().data(), taken.size());
      filled += taken.size();
    }
    return filled;
  }

 private:
  std::unique_ptr<ChunkStream> stream_;
  Chunk current_{std::string()};
};

}  // namespace

Chunk::Chunk(std::string bytes) : memory_(std::make_shared<const std::string>(std::move(bytes))) {
  length_ = memory_->size();
}

Chunk::Chunk(std::shared_ptr<const std::string> memory, std::size_t offset, std::size_t length)
    : memory_(std::move(memory)), offset_(offset), length_(length) {}

Chunk Chunk::split_front(std::size_t n) {
  const std::size_t taken = std::min(n, length_);
  Chunk front(memory_, offset_, taken);
  offset_ += taken;
  length_ -= taken;
  return front;
}

std::unique_ptr<ChunkStream> file_chunk_stream(std::filesystem::path path) {
  return std::make_unique<FileChunkStream>(std::move(path));
}

UploadSource::UploadSource(std::unique_ptr<ChunkStream> stream) : state_(std::make_shared<State>()) {
  state_->stream = std::move(stream);
}

UploadSource UploadSource::from_file(std::filesystem::path path) {
  return UploadSource(file_chunk_stream(std::move(path)));
}

runtime::Task<std::optional<Chunk>> read_part(UploadSource& source, std::uint64_t n) {
  auto gather = [state = source.state_, n]() -> std::optional<Chunk> {
    std::string buffer;
    buffer.reserve(static_cast<std::size_t>(n));
    while (buffer.size() < n) {
      if (state->leftover.empty()) {
        std::optional<Chunk> chunk = state->stream->next();
        if (!chunk) break;
        state->leftover = std::move(*chunk);
      }
      const Chunk taken = state->leftover.split_front(static_cast<std::size_t>(n - buffer.size()));
      buffer.append(taken.bytes());
    }
    if (buffer.empty()) return std::nullopt;
    return Chunk(std::move(buffer));
  };
  try {
    co_return co_await runtime::blocking_call(std::move(gather));
  } catch (const TransferError&) {
    throw;
  } catch (const asio::system_error& error) {
    if (error.code() == asio::error::operation_aborted) throw;
    throw background_task_failure();
  } catch (const runtime::Interruption&) {
    throw;
  } catch (...) {
    throw background_task_failure();
  }
}

std::unique_ptr<ChunkStream> source_body_stream(UploadSource source) {
  return std::make_unique<SourceBodyStream>(std::move(source.state_->stream), std::move(source.state_->leftover));
}

std::unique_ptr<ChunkStream> progress_counting_stream(std::unique_ptr<ChunkStream> inner,
                                                      std::optional<std::uint64_t> known_size,
                                                      UploadProgress progress) {
  return std::make_unique<ProgressCountingStream>(std::move(inner), known_size, std::move(progress));
}

net::PulledBody pulled_request_body(std::unique_ptr<ChunkStream> stream, std::optional<std::uint64_t> length) {
  auto pull = std::make_shared<BodyPull>(std::move(stream));
  return net::PulledBody{length, [pull](char* buffer, std::size_t capacity) { return pull->read(buffer, capacity); }};
}

}  // namespace velk::client
