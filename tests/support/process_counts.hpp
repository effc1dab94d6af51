#pragma once

// What the test process holds right now, as Linux lists it under /proc.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velk::testing {

inline std::size_t entries_in(const char* folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// Whether the thread listed at `task` has begun to exit. A joined thread
// can stay listed for a moment after its join returned; the kernel marks
// it exiting (PF_EXITING in the flags, the ninth field of its stat line)
// before the join can return. A thread already gone counts as exiting.
inline bool thread_is_exiting(const std::filesystem::path& task) {
  constexpr unsigned long kExitingFlag = 0x4;
  std::ifstream stat(task / "stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The command name, in parentheses, may hold spaces: the fields after it
  // start at the state (the third field).
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return true;
  std::istringstream fields(line.substr(name_end + 1));
  std::string skipped;
  for (int field = 3; field < 9; ++field) fields >> skipped;
  unsigned long flags = 0;
  if (!(fields >> flags)) return true;
  return (flags & kExitingFlag) != 0;
}

// The process's threads, leaving out those that have begun to exit.
inline std::size_t live_thread_count() {
  std::size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (!thread_is_exiting(task.path())) ++count;
  }
  return count;
}

inline std::size_t open_descriptor_count() { return entries_in("/proc/self/fd"); }

}  // namespace velk::testing
