#pragma once

// The byte count and SHA-256 digest of an artifact file, read once after it
// is written or while an append-only writer writes it.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/crypto/sha256.hpp"

namespace velk::python {

struct FileDigest {
  std::uint64_t byte_count = 0;
  std::string sha256;  // 64 lowercase hex characters
};

// The digest of a regular file (links followed), read in 1 MiB blocks. A path
// that is not a regular file, or a read failure, is "local IO failed".
FileDigest digest_file(const std::filesystem::path& path);

// Hashes a file on a thread of its own while a writer that only appends
// creates and fills it, so that hashing overlaps the writing; `finish`,
// called once the writer has closed the file, hashes what is left. Only for
// writers whose output streams cannot seek back: bytes once written never
// change.
class AppendingFileDigest {
 public:
  explicit AppendingFileDigest(std::filesystem::path path);
  ~AppendingFileDigest();
  AppendingFileDigest(const AppendingFileDigest&) = delete;
  AppendingFileDigest& operator=(const AppendingFileDigest&) = delete;

  // Reads the file to its end and gives the digest; a read failure is
  // "local IO failed".
  FileDigest finish();

 private:
  void run();
  // Waits for the writer; false once it has finished.
  bool wait_while_writing();

  std::filesystem::path path_;
  crypto::Sha256 hasher_;
  std::uint64_t byte_count_ = 0;
  std::optional<std::string> failure_;
  std::mutex mutex_;
  std::condition_variable written_;
  bool writer_done_ = false;
  std::thread thread_;
};

}  // namespace velk::python
