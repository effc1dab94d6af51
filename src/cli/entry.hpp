#pragma once

#include <cstdint>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "base/runtime/task.hpp"
#include "cli/command_line.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/terminal/terminal_style.hpp"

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
// stream and gives its exit status; when standard output could not be
// written, the output failure's (VELK_CLI_500_OUTPUT, reported as run_command
// reports a failure).
std::uint8_t write_command_line_stop(const CommandLineStop& stop);

// Runs a parsed command and gives its exit status; a failure writes its
// coded report to standard error (report_command_failure). A command that
// succeeded but whose standard output could not all be written (a full disk,
// a closed pipe) fails with VELK_CLI_500_OUTPUT.
runtime::Task<std::uint8_t> run_command(Commands command);

// Writes the failure's report: its text for standard output, if any, then
// standard output flushed so that what the command wrote comes before the
// coded report, then the coded report to `err`; gives the failure's exit
// status. A report that cannot be written gives the status all the
// same.
std::uint8_t report_command_failure(std::ostream& err, const CommandFailure& failure, const TextStyle& style) noexcept;

// The report and exit status of `thrown`, which escaped the whole run: the
// coded failure a command body's escape becomes (command_failure_from, no
// Problem handed through) given to report_command_failure; 1 when not even
// that failure can be made.
std::uint8_t report_escaped_failure(std::ostream& err, const TextStyle& style, std::exception_ptr thrown) noexcept;

// The executable's outermost layer: runs `run` (the whole run of the command
// line, from reading the process arguments on) and gives its exit status,
// or report_escaped_failure's for whatever escapes it. No run of the command
// line ends in std::terminate.
template <class Run>
std::uint8_t guarded_exit_status(std::ostream& err, const TextStyle& style, Run run) noexcept {
  try {
    return run();
  } catch (...) {
    return report_escaped_failure(err, style, std::current_exception());
  }
}

}  // namespace velk::cli
