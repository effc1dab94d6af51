#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velk::crypto {

using Blake3Digest = std::array<std::uint8_t, 32>;

// Streaming BLAKE3 in its default (unkeyed) hash mode, written from the
// published algorithm. Feed bytes with update, then read the default 32-byte
// digest or any number of output bytes (the extendable output). Reading does
// not end the hasher: more input may follow.
class Blake3 {
 public:
  Blake3();

  void update(std::span<const std::uint8_t> bytes);
  void update(std::string_view bytes);

  Blake3Digest finish() const;
  // The first out.size() bytes of the extendable output.
  void finish_into(std::span<std::uint8_t> out) const;

 private:
  using ChainingValue = std::array<std::uint32_t, 8>;

  // The chunk being filled: up to 1024 bytes in 64-byte blocks.
  struct ChunkState {
    ChainingValue chaining_value;
    std::uint64_t chunk_counter = 0;
    std::array<std::uint8_t, 64> block{};
    std::size_t block_length = 0;
    std::size_t blocks_compressed = 0;

    std::size_t length() const { return 64 * blocks_compressed + block_length; }
  };

  // The inputs of a compression not yet run: what the root or a parent needs.
  struct Output {
    ChainingValue input_chaining_value;
    std::array<std::uint32_t, 16> block_words;
    std::uint64_t counter;
    std::uint32_t block_length;
    std::uint32_t flags;

    ChainingValue chaining_value() const;
    void root_bytes(std::span<std::uint8_t> out) const;
  };

  static Output chunk_output(const ChunkState& chunk);
  static Output parent_output(const ChainingValue& left, const ChainingValue& right);
  void update_chunk(std::span<const std::uint8_t> bytes);
  void add_chunk_chaining_value(ChainingValue chaining_value, std::uint64_t total_chunks);

  ChunkState chunk_;
  // Chaining values of completed subtrees, one per set bit of the chunk count.
  std::vector<ChainingValue> stack_;
};

Blake3Digest blake3(std::string_view bytes);

}  // namespace velk::crypto
