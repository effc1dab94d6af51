#pragma once

// Test inputs for the hashes and encodings; support/oracle.hpp writes them
// to files that command-line tools read.

#include <cstddef>
#include <string>

namespace velk::testing {

// The pattern of the published BLAKE3 test vectors: byte i is i % 251.
inline std::string pattern_bytes(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

}  // namespace velk::testing
