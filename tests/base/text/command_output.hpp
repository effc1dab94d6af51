#pragma once

// Runs a shell command in tests and gives its standard output, so that an
// independent tool (python3, openssl, b3sum, base64) can serve as the oracle.

#include <cstdio>
#include <stdexcept>
#include <string>

namespace velk::testing {

inline std::string command_output(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot start: " + command);
  std::string out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != 0) throw std::runtime_error("command failed: " + command);
  return out;
}

// The output without its final line break.
inline std::string command_line(const std::string& command) {
  std::string out = command_output(command);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace velk::testing
