#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/commands.hpp"

namespace velk::cli {

// Runs the body of the chosen verb and gives its exit status. A failing
// body ends with CommandFailure: Coded for a CliError, and for a platform
// error the variant Platform, except the query, gateway and MCP bodies,
// which hand it through unchanged as a Problem.
runtime::Task<std::uint8_t> dispatch_command(Commands command);

}  // namespace velk::cli
