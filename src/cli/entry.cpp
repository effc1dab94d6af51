#include "cli/entry.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/fs/fs_error.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "cli/dispatch.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/error/escaped_failure.hpp"
#include "cli/error_report.hpp"
#include "cli/terminal/terminal_style.hpp"

namespace velk::cli {
namespace {

// The parsed command line: the command to run, or the exit status of a
// command line that runs nothing, already written to its stream.
using CommandOrStop = std::variant<Commands, std::uint8_t>;

CommandOrStop read_command_line(const std::vector<std::string>& args) {
  std::variant<Commands, CommandLineStop> parsed = parse_command_line(args, TextStyle::for_stream(STDERR_FILENO));
  if (const auto* stop = std::get_if<CommandLineStop>(&parsed)) return write_command_line_stop(*stop);
  return std::get<Commands>(std::move(parsed));
}

// A command line is judged by its own writes: the error marks an earlier
// one of the same process (the Python module's) left on the standard output
// streams go first.
void clear_standard_output_marks() {
  std::cout.clear();
  std::clearerr(stdout);
}

// Why what a command wrote to standard output did not all reach it (a full
// disk, a closed pipe or descriptor), once its buffers are flushed; nothing
// when it did.
std::optional<std::string> standard_output_lost() {
  std::cout.flush();
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int flush_error = errno;
  if (flushed && std::cout.good() && std::ferror(stdout) == 0) return std::nullopt;
  if (!flushed && flush_error != 0) return fs::os_error_text(flush_error);
  return "standard output could not be written";
}

// A command line whose output was lost has not done what it was asked: the
// loss is reported as the output failure, and its exit status given.
std::optional<std::uint8_t> report_lost_output() {
  std::optional<std::string> lost = standard_output_lost();
  if (!lost) return std::nullopt;
  const CommandFailure failure = CommandFailure::coded(CliError(CliErrorKind::Output, {std::move(*lost)}));
  return report_command_failure(std::cerr, failure, TextStyle::for_stream(STDERR_FILENO));
}

}  // namespace

runtime::Task<std::uint8_t> cli_main(std::vector<std::string> args) {
  CommandOrStop read = read_command_line(args);
  if (const auto* status = std::get_if<std::uint8_t>(&read)) co_return *status;
  co_return co_await run_command(std::get<Commands>(std::move(read)));
}

std::uint8_t run_cli_main_blocking(std::vector<std::string> args) {
  CommandOrStop read = read_command_line(args);
  if (const auto* status = std::get_if<std::uint8_t>(&read)) return *status;
  return runtime::block_on(runtime::shared_runtime(), run_command(std::get<Commands>(std::move(read))));
}

std::uint8_t write_command_line_stop(const CommandLineStop& stop) {
  clear_standard_output_marks();
  (stop.to_stdout ? std::cout : std::cerr) << stop.output << std::flush;
  if (std::optional<std::uint8_t> lost = report_lost_output()) return *lost;
  return stop.exit_status;
}

runtime::Task<std::uint8_t> run_command(Commands command) {
  clear_standard_output_marks();
  const CommandOutcome outcome = co_await dispatch_command(std::move(command));
  if (const auto* failure = std::get_if<CommandFailure>(&outcome)) {
    co_return report_command_failure(std::cerr, *failure, TextStyle::for_stream(STDERR_FILENO));
  }
  if (std::optional<std::uint8_t> lost = report_lost_output()) co_return *lost;
  co_return command_exit_status(std::get<std::uint8_t>(outcome));
}

std::uint8_t report_command_failure(std::ostream& err, const CommandFailure& failure, const TextStyle& style) noexcept {
  const std::uint8_t status = command_failure_exit_status(failure);
  try {
    std::cout << failure.output() << std::flush;
    write_cli_error_report(err, failure, style);
  } catch (...) {
    // Nowhere is left to say that the report was lost; the status still is.
  }
  return status;
}

std::uint8_t report_escaped_failure(std::ostream& err, const TextStyle& style, std::exception_ptr thrown) noexcept {
  try {
    const CommandFailure failure = command_failure_from(std::move(thrown), false);
    return report_command_failure(err, failure, style);
  } catch (...) {
    // The status of an Internal failure.
    return cli_error_exit_status(500);
  }
}

}  // namespace velk::cli
