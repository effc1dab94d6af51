#pragma once

// libyaml's own parse of one card file, the floor the loader's YAML reading
// is measured against.

#include <cstddef>
#include <filesystem>

namespace velk::bench {

// Reads the file whole and pulls every event of its YAML stream, releasing
// each as it comes; gives how many there were. Throws std::runtime_error
// naming the file when libyaml refuses it.
std::size_t libyaml_events_of(const std::filesystem::path& path);

}  // namespace velk::bench
