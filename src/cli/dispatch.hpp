#pragma once

#include <cstdint>
#include <variant>

#include "base/runtime/task.hpp"
#include "cli/commands/commands.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {

// Runs the body of the chosen verb, one body a command (a command without
// one does not compile). A body fails by giving its failure (`velk plan`,
// with its plan report) or by throwing a CliError or a platform error:
// Coded for a CliError, and for a platform error the
// variant Platform, except in the query, gateway and MCP bodies, which hand
// it through unchanged as a Problem. Whatever else a body throws becomes a
// coded failure too (command_failure_from): no command ends the process.
runtime::Task<CommandOutcome> dispatch_command(Commands command);

}  // namespace velk::cli
