#pragma once

#include <cstddef>
#include <random>
#include <string_view>
#include <vector>

namespace velk::net::testing {

// Ways to cut one text into chunks: whole, byte by byte, at every single
// split point, and at random sizes; every parser must read them all alike.
inline std::vector<std::vector<std::string_view>> chunkings(std::string_view text) {
  std::vector<std::vector<std::string_view>> all;
  all.push_back({text});
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < text.size(); ++i) bytes.push_back(text.substr(i, 1));
  all.push_back(bytes);
  for (std::size_t split = 1; split < text.size(); ++split) all.push_back({text.substr(0, split), text.substr(split)});
  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round) {
    std::vector<std::string_view> chunks;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 9)(random);
      chunks.push_back(text.substr(at, size));
      at += size;
    }
    all.push_back(chunks);
  }
  return all;
}

}  // namespace velk::net::testing
