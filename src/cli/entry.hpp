#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/runtime/task.hpp"

namespace velk::cli {

// The whole command-line run: parses `args` (the program path first) into
// a command, runs it and gives the exit status (0 to 255). Help and version
// go to standard output with 0; a refused command line to standard error
// with 64. A failing command writes its coded report to standard error and
// ends with its failure's status; a body's own status is kept when it is 0,
// 2, 64 or 130 and becomes 1 otherwise.
runtime::Task<std::uint8_t> cli_main(std::vector<std::string> args);

}  // namespace velk::cli
