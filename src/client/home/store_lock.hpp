#pragma once

// The store lock: exclusive hold of the configuration home for one
// read-modify-write of its files, across threads and processes.

#include <chrono>
#include <filesystem>

namespace velk::client {

// An open handle on the home directory holding an exclusive flock; the lock
// is released when the object goes away. Each holder opens its own handle,
// so two threads of one process exclude each other too.
class StoreLock {
 public:
  ~StoreLock();
  StoreLock(StoreLock&& other) noexcept;
  StoreLock& operator=(StoreLock&& other) = delete;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  friend StoreLock lock_config_home(const std::filesystem::path&);
  friend StoreLock lock_config_home_within(const std::filesystem::path&, std::chrono::milliseconds);
  explicit StoreLock(int fd) : fd_(fd) {}

  int fd_ = -1;
};

// Creates and checks the home (check_store_dir with creation), then waits
// as long as it takes for the lock. Throws ClientError ("io" when the
// directory cannot be opened or locked).
StoreLock lock_config_home(const std::filesystem::path& dir);

// As lock_config_home, waiting at most `limit`: past it, ClientError "io"
// saying that the lock was not released in time.
StoreLock lock_config_home_within(const std::filesystem::path& dir, std::chrono::milliseconds limit);

}  // namespace velk::client
