#pragma once

// The bytes of one artifact upload: its file read once, front to back, 4096
// bytes at a time, either cut into parts and blocks held in memory while
// they are sent, or streamed as one request body.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/runtime/task.hpp"
#include "net/http/http_request.hpp"

namespace velk::client {

// The most bytes one read of an artifact file takes.
inline constexpr std::size_t kArtifactReadBytes = 4096;

// An immutable byte buffer: copies share its memory, and so do the two
// halves of a split. Never empty where this file hands one on.
class Chunk {
 public:
  explicit Chunk(std::string bytes);

  std::string_view bytes() const noexcept { return std::string_view(*memory_).substr(offset_, length_); }
  std::size_t size() const noexcept { return length_; }
  bool empty() const noexcept { return length_ == 0; }

  // The first n bytes (at most size()); this chunk keeps the rest.
  Chunk split_front(std::size_t n);

 private:
  Chunk(std::shared_ptr<const std::string> memory, std::size_t offset, std::size_t length);

  std::shared_ptr<const std::string> memory_;
  std::size_t offset_ = 0;
  std::size_t length_ = 0;
};

// A stream of chunks. next() blocks its thread while it reads: it runs on a
// blocking worker, or inside the HTTP client's body pull, which reads local
// files in place. It gives the next chunk, or none once the stream has
// ended (and on every later call), and throws TransferError.
class ChunkStream {
 public:
  virtual ~ChunkStream() = default;
  virtual std::optional<Chunk> next() = 0;
};

// The chunks of a file, at most kArtifactReadBytes each. Nothing is opened
// until the first next(); the file is opened once, read only, and closed
// with the stream. An open or read failure throws TransferError Io with the
// I/O error once; the stream has ended after it.
std::unique_ptr<ChunkStream> file_chunk_stream(std::filesystem::path path);

// The byte source of one upload: its chunk stream and the bytes taken from
// it but not used yet. Consumed either by read_part calls or by one
// source_body_stream.
class UploadSource {
 public:
  explicit UploadSource(std::unique_ptr<ChunkStream> stream);
  // The chunk stream of the file; nothing is opened yet.
  static UploadSource from_file(std::filesystem::path path);

 private:
  friend runtime::Task<std::optional<Chunk>> read_part(UploadSource& source, std::uint64_t n);
  friend std::unique_ptr<ChunkStream> source_body_stream(UploadSource source);

  struct State {
    std::unique_ptr<ChunkStream> stream;
    Chunk leftover{std::string()};
  };
  // Shared with the blocking work reading from it, which may outlive a
  // cancelled wait.
  std::shared_ptr<State> state_;
};

// Gathers up to n bytes (n at least 1) on a blocking worker: exactly n, or
// fewer when the stream ends first, or none when the source was already
// exhausted. The tail of the chunk that completed the part stays as the
// leftover. The stream's failure is thrown at once; what was gathered is
// dropped. Any other failure of the worker's run (a cancellation and an
// interruption aside) is TransferError Io "background task failed".
runtime::Task<std::optional<Chunk>> read_part(UploadSource& source, std::uint64_t n);

// The source as one stream: the leftover first, then the rest of its chunk
// stream, failures included.
std::unique_ptr<ChunkStream> source_body_stream(UploadSource source);

// Bytes handed on so far and the known size, after every chunk.
using UploadProgress = std::function<void(std::uint64_t sent, std::optional<std::uint64_t> known_size)>;

// The inner stream's items unchanged, counting the bytes of every chunk and
// calling `progress` with the count and the known size before handing the
// chunk on.
std::unique_ptr<ChunkStream> progress_counting_stream(std::unique_ptr<ChunkStream> inner,
                                                      std::optional<std::uint64_t> known_size, UploadProgress progress);

// A request body pulled from the stream while it is sent; `length`, when
// known, is announced. A failure of the stream fails the request.
net::PulledBody pulled_request_body(std::unique_ptr<ChunkStream> stream, std::optional<std::uint64_t> length);

}  // namespace velk::client
