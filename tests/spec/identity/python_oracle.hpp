#pragma once

// Runs a Python script as an independent oracle for the identity rules.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/json/json.hpp"

namespace velk::spec::testing_oracle {

// Runs `script` with python3; the script gets the path of a file holding
// `inputs` as JSON texts, one a line, as its first argument. Returns the
// lines it printed.
inline std::vector<std::string> run_python(const std::string& script, const std::vector<std::string>& inputs) {
  char input_path[] = "/tmp/velk_oracle_XXXXXX";
  const int fd = mkstemp(input_path);
  if (fd < 0) return {};
  close(fd);
  const std::string script_path = std::string(input_path) + ".py";
  {
    std::ofstream input(input_path);
    for (const std::string& text : inputs) input << Json(text).dump() << "\n";
    std::ofstream(script_path) << script;
  }
  const std::string command = "python3 " + script_path + " " + input_path;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (pipe) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  }
  pipe.reset();
  std::remove(input_path);
  std::remove(script_path.c_str());

  std::vector<std::string> lines;
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find('\n', start);
    lines.push_back(out.substr(start, end - start));
    start = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

}  // namespace velk::spec::testing_oracle
