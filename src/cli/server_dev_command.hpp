#pragma once

// `velk server dev`: a local development server in the foreground until
// interrupted.

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/eval_query_mcp_args.hpp"

namespace velk::cli {

// Checks VELK_DATABASE_URL and the two bind addresses, the configuration
// home, installs the newest release when none is installed, prepares the
// sealing key and the launch plan, then runs the local server until its run
// fails or SIGINT or SIGTERM arrives, and stops the server it started
// (SIGTERM, then SIGKILL after 45 seconds). Gives 130 after an interrupt
// whose shutdown succeeded; otherwise throws CliError.
runtime::Task<std::uint8_t> run_server_dev(DevArgs args);

}  // namespace velk::cli
