#pragma once

// Independent programs as oracles: the output of a command (python3,
// openssl, b3sum, base64), and a Python script run over a list of inputs.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/value/json.hpp"

namespace velk::testing {

// The standard output of a shell command; throws when it cannot start or
// ends with a failure status.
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

// A temporary file holding `content`, so that a command can read the same
// bytes; removed with this object.
class TempInputFile {
 public:
  explicit TempInputFile(const std::string& content) {
    char name[] = "/tmp/velk-oracle-XXXXXX";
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

// Runs `script` with python3. The script gets, as its first argument, the
// path of a file holding `inputs` as JSON strings, one a line (a line reads
// back with json.loads). Gives the lines it printed; throws when Python
// fails.
inline std::vector<std::string> run_python(const std::string& script, const std::vector<std::string>& inputs) {
  std::string lines_in;
  for (const std::string& text : inputs) lines_in += Json(text).dump() + "\n";
  const TempInputFile input_file(lines_in);
  const TempInputFile script_file(script);
  const std::string out = command_output("python3 " + script_file.path() + " " + input_file.path());
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find('\n', start);
    lines.push_back(out.substr(start, end - start));
    start = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

}  // namespace velk::testing
