#include "cli/entry.hpp"

#include <unistd.h>

#include <iostream>
#include <variant>

#include "base/runtime/shared_runtime.hpp"
#include "cli/dispatch.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/error_report.hpp"
#include "cli/terminal/terminal_style.hpp"

namespace velk::cli {

runtime::Task<std::uint8_t> cli_main(std::vector<std::string> args) {
  std::variant<Commands, CommandLineStop> parsed = parse_command_line(args, TextStyle::for_stream(STDERR_FILENO));
  if (const auto* stop = std::get_if<CommandLineStop>(&parsed)) co_return write_command_line_stop(*stop);
  co_return co_await run_command(std::get<Commands>(std::move(parsed)));
}

std::uint8_t run_cli_main_blocking(std::vector<std::string> args) {
  std::variant<Commands, CommandLineStop> parsed = parse_command_line(args, TextStyle::for_stream(STDERR_FILENO));
  if (const auto* stop = std::get_if<CommandLineStop>(&parsed)) return write_command_line_stop(*stop);
  return runtime::block_on(runtime::shared_runtime(), run_command(std::get<Commands>(std::move(parsed))));
}

std::uint8_t write_command_line_stop(const CommandLineStop& stop) {
  (stop.to_stdout ? std::cout : std::cerr) << stop.output << std::flush;
  return stop.exit_status;
}

runtime::Task<std::uint8_t> run_command(Commands command) {
  const CommandOutcome outcome = co_await dispatch_command(std::move(command));
  if (const auto* failure = std::get_if<CommandFailure>(&outcome)) {
    std::cout.flush();
    write_cli_error_report(std::cerr, *failure, TextStyle::for_stream(STDERR_FILENO));
    co_return command_failure_exit_status(*failure);
  }
  co_return command_exit_status(std::get<std::uint8_t>(outcome));
}

}  // namespace velk::cli
