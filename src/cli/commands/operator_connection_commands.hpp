#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/admin_args.hpp"

namespace velk::cli {

// `velk operator-connection create|list|get|update|disable`: one call on
// the tenant's /v1/operator-connections resources with the ambient
// credential, the answer printed as indented JSON (a list as one array).
// Request bodies are read before any client is built. Exit status 0;
// throws CliError or the platform error of a failure, having printed
// nothing.
runtime::Task<std::uint8_t> run_operator_connection_command(OperatorConnectionCommand command);

}  // namespace velk::cli
