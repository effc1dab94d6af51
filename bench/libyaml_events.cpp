#include "libyaml_events.hpp"

#include <yaml.h>

#include <stdexcept>
#include <string>

#include "base/fs/read_file.hpp"

namespace velk::bench {

std::size_t libyaml_events_of(const std::filesystem::path& path) {
  const std::string text = fs::read_file(path);
  yaml_parser_t parser;
  yaml_parser_initialize(&parser);
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  std::size_t events = 0;
  bool done = false;
  while (!done) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) {
      yaml_parser_delete(&parser);
      throw std::runtime_error("libyaml failed on " + path.string());
    }
    done = event.type == YAML_STREAM_END_EVENT;
    yaml_event_delete(&event);
    ++events;
  }
  yaml_parser_delete(&parser);
  return events;
}

}  // namespace velk::bench
