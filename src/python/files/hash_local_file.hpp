#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace velk::python {

// The size and SHA-256 digest of a local file's content.
struct LocalFileHash {
  std::uint64_t size = 0;
  std::string sha256_hex;  // 64 lowercase hex characters
};

// Hashes a regular file (symbolic links followed), streaming it through one
// 8192-byte buffer. A path that is missing or not a regular file gives
// LocalFileError::not_a_file; open and read failures give
// LocalFileError::io with the operating-system error.
LocalFileHash hash_local_file(const std::filesystem::path& path);

}  // namespace velk::python
