// Writes the load benchmarks' workspace of N card files into a new
// directory, for timing `velk plan <directory>` as a whole process:
//   velk_card_tree <directory> <card-files>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "load_bench_tree.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velk_card_tree <directory> <card-files>\n");
    return 2;
  }
  try {
    const std::filesystem::path root = argv[1];
    if (!std::filesystem::create_directory(root)) throw std::runtime_error(root.string() + " exists already");
    const velk::bench::CardTreeFiles tree = velk::bench::write_load_bench_tree(root, std::stoul(argv[2]));
    std::printf("%zu card files, %zu bytes\n", tree.files.size(), tree.text_bytes);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velk_card_tree: %s\n", error.what());
    return 1;
  }
  return 0;
}
