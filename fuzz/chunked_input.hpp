#pragma once
// Stream readers are fed in chunks of any size. A target reads its input
// twice, whole and cut into chunks, and the two readings must agree: the
// first byte sets the chunk size (1 to 256 bytes), so that line ends and
// multi-byte characters fall across chunk boundaries.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.hpp"

namespace velk::fuzz {

struct ChunkedInput {
  std::size_t chunk_size = 1;
  std::string_view stream;
};

inline ChunkedInput chunked_input(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  return {static_cast<std::size_t>(data[0]) + 1, input_text(data + 1, size - 1)};
}

template <class Feed>
void feed_in_chunks(const ChunkedInput& input, Feed&& feed) {
  for (std::size_t at = 0; at < input.stream.size(); at += input.chunk_size) {
    feed(input.stream.substr(at, input.chunk_size));
  }
}

}  // namespace velk::fuzz
