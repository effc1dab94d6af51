#pragma once

// The local server's run under `velk server dev`: from the port check to the
// server's end in the foreground.

#include <optional>

#include "base/runtime/task.hpp"
#include "cli/commands/eval_query_mcp_args.hpp"
#include "cli/local_server/child_process.hpp"
#include "cli/local_server/dev_server_launch.hpp"

namespace velk::cli {

// The running server, from the moment the run starts it until the command
// has stopped it.
using DevServerSlot = std::optional<ChildProcess>;

// The first line of the platform root credential in the setup output begins
// with this.
inline constexpr std::string_view kPlatformRootCredentialPrefix = "velk_pc_root";

// Checks that the server port is free, sizes the memory limit (unless
// VELK_GANDREL_MEMORY_LIMIT_BYTES is set), migrates, starts the server into
// `slot`, waits for /readyz, runs the setup for the tenant, shows the
// platform root credential on the controlling terminal alone, saves the
// client configuration, proves the saved credential with a fresh client,
// connects MCP hosts, announces the server and waits for it. Never
// completes normally: throws CliError (mostly ServerDev with its stage) when
// a step fails or the server ends. `already_configured` skips the MCP step
// when no host was asked for.
runtime::Task<void> run_local_server(DevServerPlan plan, const DevArgs& args, bool already_configured,
                                     DevServerSlot& slot);

}  // namespace velk::cli
