#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/runtime/task.hpp"
#include "cli/command_line.hpp"

namespace velk::cli {

// The whole command-line run: parses `args` (the program path first) into
// a command, runs it and gives the exit status (0 to 255). Help and version
// go to standard output with 0; a refused command line to standard error
// with 64. A failing command writes its coded report to standard error and
// ends with its failure's status; a body's own status is kept when it is 0,
// 2, 64 or 130 and becomes 1 otherwise.
runtime::Task<std::uint8_t> cli_main(std::vector<std::string> args);

// The native executable's run of cli_main: the command line is parsed on
// the calling thread, and the shared runtime (its worker threads) is built
// only when a command runs, so help, version and refusals start no thread.
std::uint8_t run_cli_main_blocking(std::vector<std::string> args);

// Writes a command line that runs nothing (help, version, refusal) to its
// stream and gives its exit status.
std::uint8_t write_command_line_stop(const CommandLineStop& stop);

// Runs a parsed command and gives its exit status; a failure writes its
// coded report to standard error.
runtime::Task<std::uint8_t> run_command(Commands command);

}  // namespace velk::cli
