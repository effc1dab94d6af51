#include "cli/entry.hpp"

#include <iostream>
#include <variant>

#include "cli/cli_error.hpp"
#include "cli/command_line.hpp"
#include "cli/dispatch.hpp"
#include "cli/error_report.hpp"

namespace velk::cli {

runtime::Task<std::uint8_t> cli_main(std::vector<std::string> args) {
  std::variant<Commands, CommandLineStop> parsed = parse_command_line(args);
  if (const auto* stop = std::get_if<CommandLineStop>(&parsed)) {
    (stop->to_stdout ? std::cout : std::cerr) << stop->output << std::flush;
    co_return stop->exit_status;
  }
  const CommandOutcome outcome = co_await dispatch_command(std::get<Commands>(std::move(parsed)));
  if (const auto* failure = std::get_if<CommandFailure>(&outcome)) {
    std::cout.flush();
    write_cli_error_report(std::cerr, *failure);
    co_return command_failure_exit_status(*failure);
  }
  co_return command_exit_status(std::get<std::uint8_t>(outcome));
}

}  // namespace velk::cli
