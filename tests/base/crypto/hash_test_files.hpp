#pragma once

// Test inputs written to temporary files, so that command-line tools can
// hash the same bytes.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace velk::testing {

// The pattern of the published BLAKE3 test vectors: byte i is i % 251.
inline std::string pattern_bytes(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

class TempInputFile {
 public:
  explicit TempInputFile(const std::string& content) {
    char name[] = "/tmp/velk-hash-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    ::close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempInputFile() { std::remove(path_.c_str()); }
  TempInputFile(const TempInputFile&) = delete;
  TempInputFile& operator=(const TempInputFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace velk::testing
