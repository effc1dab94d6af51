#pragma once

// What the test process holds right now, as Linux lists it under /proc.

#include <cstddef>
#include <filesystem>

namespace velk::testing {

inline std::size_t entries_in(const char* folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

inline std::size_t live_thread_count() { return entries_in("/proc/self/task"); }

inline std::size_t open_descriptor_count() { return entries_in("/proc/self/fd"); }

}  // namespace velk::testing
