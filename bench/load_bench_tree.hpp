#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace velk::bench {

// The workspace the load benchmarks read, written into a temporary directory
// and removed with it: a Service that composes 99 Models, each over the 100
// Data cards of its project (referenced by path), 10,000 card files in all.
struct LoadBenchTree {
  std::filesystem::path root;
  std::vector<std::filesystem::path> files;
  // The bytes of every card file together.
  std::size_t text_bytes = 0;

  LoadBenchTree();
  ~LoadBenchTree();
  LoadBenchTree(const LoadBenchTree&) = delete;
  LoadBenchTree& operator=(const LoadBenchTree&) = delete;
};

}  // namespace velk::bench
