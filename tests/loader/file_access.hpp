#pragma once

// Permission checks as an ordinary user meets them, for tests of files that
// cannot be read. The superuser's file system identity passes every check;
// for one scope this thread takes the identity of nobody instead.

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace velk::testing {

// Opens a scratch directory (made private) to everyone, so that only the
// files a test locks are out of reach.
inline void open_to_everyone(const std::filesystem::path& directory) { ::chmod(directory.c_str(), 0755); }

class WithoutFileAccessOverride {
 public:
  static constexpr uid_t kNobody = 65534;

  WithoutFileAccessOverride() : previous_(::setfsuid(::geteuid() == 0 ? kNobody : ::geteuid())) {}
  ~WithoutFileAccessOverride() { ::setfsuid(previous_); }
  WithoutFileAccessOverride(const WithoutFileAccessOverride&) = delete;
  WithoutFileAccessOverride& operator=(const WithoutFileAccessOverride&) = delete;

 private:
  uid_t previous_;
};

}  // namespace velk::testing
