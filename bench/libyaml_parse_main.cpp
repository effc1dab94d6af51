// The peer of `velk plan <directory>` timed as a whole process: libyaml
// pulling every event of every card file (*.yml, *.yaml) below a directory,
// each file read whole and each event released as it comes, on as many
// threads as the loader's pool takes. It does no more than parse.
//   velk_libyaml_parse <directory>
#include <yaml.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fs/read_file.hpp"
#include "loader/parallel_work.hpp"

namespace {

namespace stdfs = std::filesystem;

std::size_t events_of(const stdfs::path& path) {
  const std::string text = velk::fs::read_file(path);
  yaml_parser_t parser;
  yaml_parser_initialize(&parser);
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  std::size_t events = 0;
  for (bool done = false; !done; ++events) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) {
      yaml_parser_delete(&parser);
      throw std::runtime_error("libyaml failed on " + path.string());
    }
    done = event.type == YAML_STREAM_END_EVENT;
    yaml_event_delete(&event);
  }
  yaml_parser_delete(&parser);
  return events;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velk_libyaml_parse <directory>\n");
    return 2;
  }
  try {
    std::vector<stdfs::path> files;
    for (const stdfs::directory_entry& entry : stdfs::recursive_directory_iterator(argv[1])) {
      const std::string extension = entry.path().extension().string();
      if (entry.is_regular_file() && (extension == ".yml" || extension == ".yaml")) files.push_back(entry.path());
    }
    std::atomic<std::size_t> events{0};
    velk::loader::run_indexed(files.size(), 0,
                              [&](std::size_t i) { events.fetch_add(events_of(files[i]), std::memory_order_relaxed); });
    std::printf("%zu files, %zu events\n", files.size(), events.load());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velk_libyaml_parse: %s\n", error.what());
    return 1;
  }
  return 0;
}
