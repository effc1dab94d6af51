#pragma once

#include <string>
#include <vector>

namespace velk::cli {

// Runs the command line on the given arguments (the program name first) and
// returns the process exit status.
int run_cli(const std::vector<std::string>& args);

}  // namespace velk::cli
