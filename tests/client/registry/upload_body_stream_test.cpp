#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "client/registry/artifact_body_stream.hpp"
#include "client/registry/registry_error.hpp"
#include "support/platform_peer.hpp"
#include "support/scratch_directory.hpp"

namespace velk::client {
namespace {

using testing::block;
using velk::testing::ScratchDirectory;

// Bytes that differ from one position to the next, so a byte read twice or
// skipped shows.
std::string pattern_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return bytes;
}

std::vector<std::size_t> chunk_sizes(ChunkStream& stream) {
  std::vector<std::size_t> sizes;
  while (std::optional<Chunk> chunk = stream.next()) sizes.push_back(chunk->size());
  return sizes;
}

// A stream that hands out the given chunks in order, counting its polls.
class ListedChunks : public ChunkStream {
 public:
  explicit ListedChunks(std::vector<std::string> chunks, int* polls) : chunks_(std::move(chunks)), polls_(polls) {}
  std::optional<Chunk> next() override {
    ++*polls_;
    if (next_ == chunks_.size()) return std::nullopt;
    return Chunk(chunks_[next_++]);
  }

 private:
  std::vector<std::string> chunks_;
  std::size_t next_ = 0;
  int* polls_;
};

TEST(FileChunkStreamTest, ReadsTheFileIn4096ByteChunksAndThenStaysEnded) {
  ScratchDirectory scratch;
  const struct {
    std::size_t size;
    std::vector<std::size_t> chunks;
  } cases[] = {{0, {}}, {1, {1}}, {4096, {4096}}, {4097, {4096, 1}}, {10000, {4096, 4096, 1808}}};
  for (const auto& c : cases) {
    const auto file = scratch.write("f" + std::to_string(c.size), pattern_bytes(c.size));
    std::unique_ptr<ChunkStream> stream = file_chunk_stream(file);
    EXPECT_EQ(chunk_sizes(*stream), c.chunks) << c.size;
    EXPECT_FALSE(stream->next().has_value());
  }
}

TEST(FileChunkStreamTest, AMissingFileFailsOnceWithItsIoErrorThenEnds) {
  ScratchDirectory scratch;
  std::unique_ptr<ChunkStream> stream = file_chunk_stream(scratch.path() / "absent.bin");
  try {
    stream->next();
    FAIL() << "no failure";
  } catch (const TransferError& failure) {
    EXPECT_STREQ(failure.what(), "artifact filesystem operation failed: No such file or directory");
  }
  EXPECT_FALSE(stream->next().has_value());
}

TEST(ReadPartTest, CutsPartsOfExactSizeWithTheTailKeptForTheNextPart) {
  ScratchDirectory scratch;
  const std::string bytes = pattern_bytes(5000);
  UploadSource source = UploadSource::from_file(scratch.write("a.bin", bytes));
  std::string joined;
  std::vector<std::size_t> sizes;
  while (std::optional<Chunk> part = block(read_part(source, 1500))) {
    sizes.push_back(part->size());
    joined.append(part->bytes());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1500, 1500, 1500, 500}));
  EXPECT_EQ(joined, bytes);
}

TEST(ReadPartTest, TakesFromTheLeftoverWithoutPollingTheStream) {
  int polls = 0;
  UploadSource source(std::make_unique<ListedChunks>(std::vector<std::string>{std::string(4096, 'x'), "yz"}, &polls));
  EXPECT_EQ(block(read_part(source, 10))->size(), 10U);
  EXPECT_EQ(polls, 1);
  EXPECT_EQ(block(read_part(source, 10))->size(), 10U);
  EXPECT_EQ(polls, 1);
  // The leftover's 4076 bytes, then the next chunk, then the end.
  EXPECT_EQ(block(read_part(source, 5000))->bytes(), std::string(4076, 'x') + "yz");
  EXPECT_FALSE(block(read_part(source, 1)).has_value());
}

TEST(ReadPartTest, ALargerPartThanTheFileGivesTheWholeFileThenNone) {
  ScratchDirectory scratch;
  UploadSource source = UploadSource::from_file(scratch.write("a.bin", pattern_bytes(5000)));
  EXPECT_EQ(block(read_part(source, 8192))->size(), 5000U);
  EXPECT_FALSE(block(read_part(source, 8192)).has_value());
  UploadSource empty = UploadSource::from_file(scratch.write("empty.bin", ""));
  EXPECT_FALSE(block(read_part(empty, 10)).has_value());
}

TEST(ReadPartTest, AMissingFileFailsWithItsIoError) {
  ScratchDirectory scratch;
  UploadSource source = UploadSource::from_file(scratch.path() / "absent.bin");
  EXPECT_THROW(block(read_part(source, 10)), TransferError);
}

// A stream whose read fails with something other than a transfer failure.
class BrokenChunks : public ChunkStream {
 public:
  std::optional<Chunk> next() override { throw std::runtime_error("worker broke"); }
};

TEST(ReadPartTest, AWorkerThatFailsOtherwiseThanByTheStreamIsABackgroundTaskFailure) {
  ScratchDirectory scratch;
  UploadSource broken(std::make_unique<BrokenChunks>());
  // A part larger than any buffer can be: the worker fails allocating it.
  UploadSource unallocatable = UploadSource::from_file(scratch.write("a.bin", "abc"));
  for (UploadSource* source : {&broken, &unallocatable}) {
    const std::uint64_t n = source == &broken ? 10 : UINT64_MAX / 2;
    try {
      block(read_part(*source, n));
      FAIL() << "no failure";
    } catch (const TransferError& failure) {
      ASSERT_TRUE(std::holds_alternative<TransferError::Io>(failure.failure()));
      EXPECT_EQ(std::get<TransferError::Io>(failure.failure()).error, "background task failed");
      EXPECT_STREQ(failure.what(), "artifact filesystem operation failed: background task failed");
    }
  }
}

TEST(ReadPartTest, TheStreamsOwnFailurePassesUnchanged) {
  ScratchDirectory scratch;
  UploadSource source = UploadSource::from_file(scratch.path() / "absent.bin");
  try {
    block(read_part(source, 10));
    FAIL() << "no failure";
  } catch (const TransferError& failure) {
    EXPECT_STREQ(failure.what(), "artifact filesystem operation failed: No such file or directory");
  }
}

TEST(SourceBodyStreamTest, YieldsTheLeftoverFirstThenTheRestOfTheFile) {
  ScratchDirectory scratch;
  const std::string bytes = pattern_bytes(9000);
  UploadSource source = UploadSource::from_file(scratch.write("a.bin", bytes));
  const std::optional<Chunk> first = block(read_part(source, 100));
  std::unique_ptr<ChunkStream> body = source_body_stream(std::move(source));
  std::string rest;
  std::vector<std::size_t> sizes;
  while (std::optional<Chunk> chunk = body->next()) {
    sizes.push_back(chunk->size());
    rest.append(chunk->bytes());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3996, 4096, 808}));
  EXPECT_EQ(std::string(first->bytes()) + rest, bytes);
}

TEST(SourceBodyStreamTest, AnUntouchedSourceStartsWithTheFilesFirstChunk) {
  ScratchDirectory scratch;
  std::unique_ptr<ChunkStream> body =
      source_body_stream(UploadSource::from_file(scratch.write("a.bin", pattern_bytes(4097))));
  EXPECT_EQ(chunk_sizes(*body), (std::vector<std::size_t>{4096, 1}));
  std::unique_ptr<ChunkStream> empty = source_body_stream(UploadSource::from_file(scratch.write("e.bin", "")));
  EXPECT_TRUE(chunk_sizes(*empty).empty());
}

TEST(ProgressCountingStreamTest, ReportsTheRunningCountAndTheKnownSizeAfterEveryChunk) {
  ScratchDirectory scratch;
  std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> calls;
  std::unique_ptr<ChunkStream> counted = progress_counting_stream(
      file_chunk_stream(scratch.write("a.bin", pattern_bytes(9000))), 9000,
      [&](std::uint64_t sent, std::optional<std::uint64_t> size) { calls.emplace_back(sent, size); });
  EXPECT_EQ(chunk_sizes(*counted), (std::vector<std::size_t>{4096, 4096, 808}));
  const std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> expected = {
      {4096, 9000}, {8192, 9000}, {9000, 9000}};
  EXPECT_EQ(calls, expected);
}

TEST(PulledRequestBodyTest, HandsTheStreamOutInPiecesOfAnySizeAndPassesItsFailureOn) {
  ScratchDirectory scratch;
  const std::string bytes = pattern_bytes(5000);
  net::PulledBody body = pulled_request_body(file_chunk_stream(scratch.write("a.bin", bytes)), 5000);
  EXPECT_EQ(body.length, std::optional<std::uint64_t>(5000));
  std::string read;
  char buffer[3000];
  while (const std::size_t got = body.read(buffer, sizeof buffer)) read.append(buffer, got);
  EXPECT_EQ(read, bytes);
  net::PulledBody failing = pulled_request_body(file_chunk_stream(scratch.path() / "absent"), std::nullopt);
  EXPECT_THROW(failing.read(buffer, sizeof buffer), TransferError);
}

}  // namespace
}  // namespace velk::client
