#pragma once

// `velk query`: one streaming query of the service, its rows on standard
// output (JSON lines or one Arrow IPC stream) and its terminal line on
// standard error.

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/eval_query_mcp_args.hpp"

namespace velk::cli {

// Exit status 0 once the query succeeded or degraded. A query whose
// terminal says it failed writes its terminal line, then fails with the
// platform error of its problem document. Throws CliError (QueryConfig,
// Query, Io, the client builder's) or VelkError (the stream's failures,
// passed through as problems).
runtime::Task<std::uint8_t> run_query_command(QueryCommand command);

}  // namespace velk::cli
