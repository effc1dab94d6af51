#include "base/crypto/blake3.hpp"

#include <algorithm>
#include <bit>

namespace velk::crypto {

namespace {

constexpr std::size_t kBlockLength = 64;
constexpr std::size_t kChunkLength = 1024;

constexpr std::uint32_t kChunkStart = 1 << 0;
constexpr std::uint32_t kChunkEnd = 1 << 1;
constexpr std::uint32_t kParent = 1 << 2;
constexpr std::uint32_t kRoot = 1 << 3;

constexpr std::array<std::uint32_t, 8> kIv = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                              0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

constexpr std::array<std::size_t, 16> kMessagePermutation = {2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8};

using State = std::array<std::uint32_t, 16>;
using Words = std::array<std::uint32_t, 16>;

void g(State& s, std::size_t a, std::size_t b, std::size_t c, std::size_t d, std::uint32_t mx, std::uint32_t my) {
  s[a] = s[a] + s[b] + mx;
  s[d] = std::rotr(s[d] ^ s[a], 16);
  s[c] = s[c] + s[d];
  s[b] = std::rotr(s[b] ^ s[c], 12);
  s[a] = s[a] + s[b] + my;
  s[d] = std::rotr(s[d] ^ s[a], 8);
  s[c] = s[c] + s[d];
  s[b] = std::rotr(s[b] ^ s[c], 7);
}

void mix_round(State& s, const Words& m) {
  // Columns, then diagonals.
  g(s, 0, 4, 8, 12, m[0], m[1]);
  g(s, 1, 5, 9, 13, m[2], m[3]);
  g(s, 2, 6, 10, 14, m[4], m[5]);
  g(s, 3, 7, 11, 15, m[6], m[7]);
  g(s, 0, 5, 10, 15, m[8], m[9]);
  g(s, 1, 6, 11, 12, m[10], m[11]);
  g(s, 2, 7, 8, 13, m[12], m[13]);
  g(s, 3, 4, 9, 14, m[14], m[15]);
}

State compress(const std::array<std::uint32_t, 8>& chaining_value, const Words& block_words, std::uint64_t counter,
               std::uint32_t block_length, std::uint32_t flags) {
  State s = {chaining_value[0],
             chaining_value[1],
             chaining_value[2],
             chaining_value[3],
             chaining_value[4],
             chaining_value[5],
             chaining_value[6],
             chaining_value[7],
             kIv[0],
             kIv[1],
             kIv[2],
             kIv[3],
             static_cast<std::uint32_t>(counter),
             static_cast<std::uint32_t>(counter >> 32),
             block_length,
             flags};
  Words m = block_words;
  for (int r = 0; r < 7; ++r) {
    mix_round(s, m);
    if (r == 6) break;
    Words permuted{};
    for (std::size_t i = 0; i < 16; ++i) permuted[i] = m[kMessagePermutation[i]];
    m = permuted;
  }
  for (std::size_t i = 0; i < 8; ++i) {
    s[i] ^= s[i + 8];
    s[i + 8] ^= chaining_value[i];
  }
  return s;
}

Words words_from_block(const std::array<std::uint8_t, 64>& block) {
  Words words{};
  for (std::size_t i = 0; i < 16; ++i) {
    words[i] = static_cast<std::uint32_t>(block[4 * i]) | static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 16 | static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
  }
  return words;
}

std::uint32_t chunk_start_flag(std::size_t blocks_compressed) { return blocks_compressed == 0 ? kChunkStart : 0; }

}  // namespace

Blake3::ChainingValue Blake3::Output::chaining_value() const {
  const State s = compress(input_chaining_value, block_words, counter, block_length, flags);
  ChainingValue cv{};
  std::copy_n(s.begin(), 8, cv.begin());
  return cv;
}

void Blake3::Output::root_bytes(std::span<std::uint8_t> out) const {
  std::uint64_t output_block_counter = 0;
  while (!out.empty()) {
    const State s = compress(input_chaining_value, block_words, output_block_counter, block_length, flags | kRoot);
    const std::size_t take = std::min(out.size(), kBlockLength);
    for (std::size_t i = 0; i < take; ++i) {
      out[i] = static_cast<std::uint8_t>(s[i / 4] >> (8 * (i % 4)));
    }
    out = out.subspan(take);
    ++output_block_counter;
  }
}

Blake3::Blake3() : chunk_{kIv} {}

Blake3::Output Blake3::chunk_output(const ChunkState& chunk) {
  return Output{chunk.chaining_value, words_from_block(chunk.block), chunk.chunk_counter,
                static_cast<std::uint32_t>(chunk.block_length), chunk_start_flag(chunk.blocks_compressed) | kChunkEnd};
}

Blake3::Output Blake3::parent_output(const ChainingValue& left, const ChainingValue& right) {
  Words block_words{};
  std::copy(left.begin(), left.end(), block_words.begin());
  std::copy(right.begin(), right.end(), block_words.begin() + 8);
  return Output{kIv, block_words, 0, kBlockLength, kParent};
}

void Blake3::update_chunk(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // A full block is compressed only when more input follows it, so that
    // the last block of the chunk can carry the chunk-end flag.
    if (chunk_.block_length == kBlockLength) {
      const State s = compress(chunk_.chaining_value, words_from_block(chunk_.block), chunk_.chunk_counter,
                               kBlockLength, chunk_start_flag(chunk_.blocks_compressed));
      std::copy_n(s.begin(), 8, chunk_.chaining_value.begin());
      ++chunk_.blocks_compressed;
      chunk_.block.fill(0);
      chunk_.block_length = 0;
    }
    const std::size_t take = std::min(kBlockLength - chunk_.block_length, bytes.size());
    std::copy_n(bytes.begin(), take, chunk_.block.begin() + static_cast<std::ptrdiff_t>(chunk_.block_length));
    chunk_.block_length += take;
    bytes = bytes.subspan(take);
  }
}

void Blake3::add_chunk_chaining_value(ChainingValue chaining_value, std::uint64_t total_chunks) {
  // Merge completed subtrees: one merge per trailing zero bit of the count.
  while ((total_chunks & 1) == 0) {
    chaining_value = parent_output(stack_.back(), chaining_value).chaining_value();
    stack_.pop_back();
    total_chunks >>= 1;
  }
  stack_.push_back(chaining_value);
}

void Blake3::update(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    if (chunk_.length() == kChunkLength) {
      const ChainingValue chunk_cv = chunk_output(chunk_).chaining_value();
      const std::uint64_t total_chunks = chunk_.chunk_counter + 1;
      add_chunk_chaining_value(chunk_cv, total_chunks);
      chunk_ = ChunkState{kIv, total_chunks};
    }
    const std::size_t take = std::min(kChunkLength - chunk_.length(), bytes.size());
    update_chunk(bytes.first(take));
    bytes = bytes.subspan(take);
  }
}

void Blake3::update(std::string_view bytes) {
  update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void Blake3::finish_into(std::span<std::uint8_t> out) const {
  Output output = chunk_output(chunk_);
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    output = parent_output(*it, output.chaining_value());
  }
  output.root_bytes(out);
}

Blake3Digest Blake3::finish() const {
  Blake3Digest digest{};
  finish_into(digest);
  return digest;
}

Blake3Digest blake3(std::string_view bytes) {
  Blake3 hasher;
  hasher.update(bytes);
  return hasher.finish();
}

}  // namespace velk::crypto
