#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace velk::bench {

// The card files of a load benchmark's workspace.
struct CardTreeFiles {
  std::vector<std::filesystem::path> files;
  // The bytes of every card file together.
  std::size_t text_bytes = 0;
};

// Writes a workspace of `card_files` card files (at least 2) below `root`,
// which must exist: a Service that composes one Model per project, each
// Model over the Data cards of its project (up to 100, referenced by path).
// The Data cards vary in their columns, labels and annotations.
CardTreeFiles write_load_bench_tree(const std::filesystem::path& root, std::size_t card_files);

// The workspace the load benchmarks read, written into a temporary directory
// and removed with it: 10,000 card files unless told otherwise (a Service,
// 99 Models, 100 Data cards each).
struct LoadBenchTree {
  std::filesystem::path root;
  std::vector<std::filesystem::path> files;
  // The bytes of every card file together.
  std::size_t text_bytes = 0;

  explicit LoadBenchTree(std::size_t card_files = 10'000);
  ~LoadBenchTree();
  LoadBenchTree(const LoadBenchTree&) = delete;
  LoadBenchTree& operator=(const LoadBenchTree&) = delete;
};

}  // namespace velk::bench
