#pragma once

#include <cstdint>
#include <variant>

#include "base/runtime/task.hpp"
#include "cli/commands/commands.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {

// The exit status a command body chose, or its failure.
using CommandOutcome = std::variant<std::uint8_t, CommandFailure>;

// Runs the body of the chosen verb. A body fails by throwing a CliError or
// a platform error: Coded for a CliError, and for a platform error the
// variant Platform, except in the query, gateway and MCP bodies, which hand
// it through unchanged as a Problem. Whatever else a body throws becomes a
// coded failure too (command_failure_from): no command ends the process.
runtime::Task<CommandOutcome> dispatch_command(Commands command);

}  // namespace velk::cli
