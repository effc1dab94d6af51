#pragma once

// `velk mcp proxy`: serves the platform's MCP tools to a host over standard
// input and output.

#include <optional>
#include <string>

#include "base/runtime/task.hpp"

namespace velk::cli {

// Builds the command's platform client (its CliError as it is), takes one
// access token to prove the credential (a platform error as the Platform
// variant), then runs the proxy until the host ends its session. A proxy
// that cannot start is McpProxy with its detail.
runtime::Task<void> run_mcp_proxy(std::optional<std::string> server);

}  // namespace velk::cli
