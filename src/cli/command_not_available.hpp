#pragma once

#include <string>

#include "cli/error/cli_error.hpp"

namespace velk::cli {

// The failure of a command whose body this build does not have yet:
// InvalidArgument for the argument "command", the command's subcommand
// names and "not available yet in this build of velk" (exit status 64).
CliError command_not_available(std::string command_path);

}  // namespace velk::cli
