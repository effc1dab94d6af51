// The peer of `velk plan <directory>` timed as a whole process: libyaml
// pulling every event of every card file (*.yml, *.yaml) below a directory,
// each file read whole and each event released as it comes, on as many
// threads as the loader's pool takes. It does no more than parse.
//   velk_libyaml_parse <directory>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "libyaml_events.hpp"
#include "loader/parallel_work.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velk_libyaml_parse <directory>\n");
    return 2;
  }
  try {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
      const std::string extension = entry.path().extension().string();
      if (entry.is_regular_file() && (extension == ".yml" || extension == ".yaml")) files.push_back(entry.path());
    }
    std::atomic<std::size_t> events{0};
    velk::loader::run_indexed(files.size(), 0, [&](std::size_t i) {
      events.fetch_add(velk::bench::libyaml_events_of(files[i]), std::memory_order_relaxed);
    });
    std::printf("%zu files, %zu events\n", files.size(), events.load());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velk_libyaml_parse: %s\n", error.what());
    return 1;
  }
  return 0;
}
